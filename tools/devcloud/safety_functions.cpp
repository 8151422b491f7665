/*
 * Serves the blocking, reporting, terms and contribution-check functions through one shared
 * wrapper. The wrapper reads the body, resolves the token in it to an account and hands the
 * function a SafetyCall, through which it reads and writes the database tree and replies. The
 * state's mutex is held for the function's whole run, so what it checks still holds when it
 * writes.
 */
#include "safety_functions.h"

#include "cloud_state.h"
#include "credential_store.h"
#include "database_keys.h"
#include "http_replies.h"
#include "request_body.h"
#include "social_rules.h"
#include "upload_gates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <httplib.h>

#include <functional>

namespace {

// A report's reason is one of a short list, its note a few paragraphs, and
// each target field an id or a name; nothing longer is kept.
constexpr qsizetype kLongestReason = 200;
// Lengths are measured with utf8Size, so in bytes: a note of letters that take two bytes each
// reaches the limit at 2000 letters.
constexpr qsizetype kLongestNote = 4000;
constexpr qsizetype kLongestTargetField = 300;

using replies::refuse;

void ok(httplib::Response &response, QJsonObject reply = {})
{
    reply.insert(QStringLiteral("ok"), true);
    replies::json(response, 200, reply);
}

// Every reader and writer of a backend record must build the same key. getBlocks lists through
// this path what setBlock writes through SocialRules::blockPath, so the two have to name the same
// place.
QStringList backendPath(const QString &tree, const QString &uid)
{
    return {QStringLiteral("backend"), tree, DatabaseKeys::safeKey(uid)};
}

// One call, under the state's lock, for the account behind the body's token.
struct SafetyCall {
    // The members are references, the caller's and the body's to locals of the route wrapper, so a
    // SafetyCall must not be kept after the function returns.
    CloudState &state;
    const Account &caller;
    const QJsonObject &body;
    httplib::Response &response;

    QJsonValue read(const QStringList &path) const { return state.database.get(path); }
    // The journal line is made from the same list that is committed, so both describe one change.
    // A null value removes what stands at the path, which is how setBlock lifts a block.
    void write(const QStringList &path, const QJsonValue &value) const
    {
        const QList<TreeWrite> writes{TreeWrite::of(path, value)};
        state.commit(writes, state.databaseFiles.journalLine(writes));
    }
};

// Only an explicit no blocks: a closed archive (retired, lapsed or paused),
// a contributor the archive has banned, or a new contributor to an archive
// whose seats are all taken. The upload gates judge alike, so a race the
// check lets through takes the upload. Owners may always contribute.
void contributeCheck(const SafetyCall &call)
{
    // " ab12 " is looked up as "AB12", so invites are expected under upper-case keys.
    const QString code = call.body.value(QStringLiteral("code")).toString().trimmed().toUpper();
    const QJsonObject record = call.read({QStringLiteral("invites"), code}).toObject();
    // An empty code is refused whatever the read returned for it.
    if (code.isEmpty() || record.isEmpty()) {
        refuse(call.response, 404, QStringLiteral("archive_not_found"));
        return;
    }
    const QString owner = record.value(QStringLiteral("ownerEmail")).toString();
    bool allowed = true;
    if (!sameEmail(owner, call.caller.email)) {
        const QString archive = DatabaseKeys::safeKey(record.value(QStringLiteral("driveFolderId")).toString());
        // The admin list is searched with the lower-cased address, so its entries have to be lower
        // case to match.
        allowed = !UploadGates::closedArchive(record)
            && !UploadGates::seatRefusal(call.state.database.root(), archive, owner, call.caller.email,
                                         call.state.adminEmails.contains(call.caller.email.toLower()));
    }
    // A "no" is still a 200 with "allowed" false; only an unknown archive is answered with an
    // error.
    ok(call.response, QJsonObject{{QStringLiteral("allowed"), allowed}});
}

void getBlocks(const SafetyCall &call)
{
    QJsonArray blocked;
    // The keys of this object are the blocked accounts' uids. When nothing is stored it is empty,
    // and the reply holds an empty list.
    const QJsonObject targets = call.read(backendPath(QStringLiteral("blocks"), call.caller.uid)).toObject();
    for (auto it = targets.begin(); it != targets.end(); ++it) {
        // The name is read from the profile at each call rather than stored with the block. An
        // account without one stays in the list with an empty username, so it can still be
        // unblocked.
        const QString username = call.read({QStringLiteral("users"), it.key(), QStringLiteral("profile"),
                                            QStringLiteral("username")})
                                     .toString();
        blocked.append(QJsonObject{{QStringLiteral("uid"), it.key()}, {QStringLiteral("username"), username}});
    }
    ok(call.response, QJsonObject{{QStringLiteral("blocked"), blocked}});
}

void setBlock(const SafetyCall &call)
{
    const QString target = call.body.value(QStringLiteral("targetUid")).toString();
    const QJsonValue blocked = call.body.value(QStringLiteral("blocked"));
    // The target becomes a path segment, so it must be a valid key. "blocked" has to be a real
    // boolean: toBool() would read a missing field or the text "true" as false, and the call would
    // lift the block.
    if (!DatabaseKeys::isValid(target) || target == call.caller.uid || !blocked.isBool()) {
        refuse(call.response, 400, QStringLiteral("bad_request"));
        return;
    }
    const QString caller = call.caller.uid;
    // Lifting a block removes only the block; the friendship and requests it ended do not come
    // back.
    if (!blocked.toBool()) {
        call.write(SocialRules::blockPath(caller, target), QJsonValue());
        ok(call.response);
        return;
    }
    // A block ends a friendship and the requests between the two, both ways,
    // in the one write, so no request left standing can be accepted later.
    const QString users = QStringLiteral("users");
    const QString friends = QStringLiteral("friends");
    const QString requests = QStringLiteral("friend_requests");
    const QString incoming = QStringLiteral("incoming");
    const QString outgoing = QStringLiteral("outgoing");
    // With caller a and target b, a request from a to b is cleared from a's outgoing and b's
    // incoming, and one from b to a from the other two places. call.write takes a single path, so
    // the list is committed directly below.
    const QList<TreeWrite> writes{TreeWrite::of(SocialRules::blockPath(caller, target), true),
                                  TreeWrite::of({users, caller, friends, target}, QJsonValue()),
                                  TreeWrite::of({users, target, friends, caller}, QJsonValue()),
                                  TreeWrite::of({users, caller, requests, incoming, target}, QJsonValue()),
                                  TreeWrite::of({users, caller, requests, outgoing, target}, QJsonValue()),
                                  TreeWrite::of({users, target, requests, incoming, caller}, QJsonValue()),
                                  TreeWrite::of({users, target, requests, outgoing, caller}, QJsonValue())};
    call.state.commit(writes, call.state.databaseFiles.journalLine(writes));
    ok(call.response);
}

// A report names what exists: an archive by its invite code, a person by
// their user record; its texts are capped, and the fields are all text.
bool reportIsSound(const SafetyCall &call, const QString &kind, const QString &reason, const QJsonValue &note,
                   const QJsonValue &target)
{
    static const QStringList kinds{QStringLiteral("archive"), QStringLiteral("person"), QStringLiteral("photo")};
    if (!kinds.contains(kind) || reason.isEmpty() || DatabaseKeys::utf8Size(reason) > kLongestReason)
        return false;
    if (!note.isString() || DatabaseKeys::utf8Size(note.toString()) > kLongestNote || !target.isObject())
        return false;
    const QJsonObject fields = target.toObject();
    // Field names are not restricted here: an unknown field passes if it is text within the limit.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!it.value().isString() || DatabaseKeys::utf8Size(it.value().toString()) > kLongestTargetField)
            return false;
    }
    const QString code = fields.value(QStringLiteral("code")).toString();
    // What decides is whether the field is present, not the report's kind, so a target without
    // "code" skips this check. isValid comes before the read because the code becomes a path
    // segment; the uid below is handled alike.
    if (fields.contains(QStringLiteral("code"))
        && (!DatabaseKeys::isValid(code) || call.read({QStringLiteral("invites"), code}).isNull()))
        return false;
    const QString uid = fields.value(QStringLiteral("uid")).toString();
    if (fields.contains(QStringLiteral("uid"))
        && (!DatabaseKeys::isValid(uid) || call.read({QStringLiteral("users"), uid}).isNull()))
        return false;
    return true;
}

void reportContent(const SafetyCall &call)
{
    const QString kind = call.body.value(QStringLiteral("kind")).toString();
    const QString reason = call.body.value(QStringLiteral("reason")).toString();
    // A missing note becomes empty text and passes, while an explicit null stays null and is
    // refused as not being text.
    const QJsonValue note = call.body.value(QStringLiteral("note")).isUndefined() ? QJsonValue(QString())
                                                                                  : call.body.value(QStringLiteral("note"));
    const QJsonValue target = call.body.value(QStringLiteral("target"));
    if (!reportIsSound(call, kind, reason, note, target)) {
        refuse(call.response, 400, QStringLiteral("bad_request"));
        return;
    }
    QJsonObject report{{QStringLiteral("kind"), kind},
                       {QStringLiteral("reason"), reason},
                       {QStringLiteral("note"), note},
                       {QStringLiteral("target"), target}};
    // The reporter comes from the token's account and the time from this machine's clock, so the
    // body can set neither.
    report.insert(QStringLiteral("reporterUid"), call.caller.uid);
    report.insert(QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // Each report gets a key of its own, so a second one about the same target doesn't replace the
    // first.
    call.write({QStringLiteral("backend"), QStringLiteral("reports"), DatabaseTree::pushKey()}, report);
    ok(call.response);
}

void termsStatus(const SafetyCall &call)
{
    // Any stored record counts as acceptance; its platform and date are not looked at.
    const bool accepted = !call.read(backendPath(QStringLiteral("terms"), call.caller.uid)).isNull();
    ok(call.response, QJsonObject{{QStringLiteral("accepted"), accepted}});
}

void acceptTerms(const SafetyCall &call)
{
    const QString platform = call.body.value(QStringLiteral("platform")).toString();
    // A platform that is missing or not text reads as an empty string and is refused here too.
    if (platform.isEmpty()) {
        refuse(call.response, 400, QStringLiteral("bad_request"));
        return;
    }
    // Written to the path termsStatus reads. Accepting again replaces the earlier platform and
    // date.
    call.write(backendPath(QStringLiteral("terms"), call.caller.uid),
               QJsonObject{{QStringLiteral("platform"), platform},
                           {QStringLiteral("acceptedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    ok(call.response);
}

} // namespace

void addSafetyFunctionRoutes(httplib::Server &server, CloudState &state)
{
    // Wraps a function as a content-reader handler, so the checks before it are the same for each
    // route. The function is captured by value because the handler outlives this call.
    const auto route = [&state](std::function<void(const SafetyCall &)> function) {
        // The caller's token travels in the body, so a body is held to the
        // functions' limit before it is read.
        return [&state, function](const httplib::Request &request, httplib::Response &response,
                                  const httplib::ContentReader &content) {
            // Even when a fault has supplied the answer, the body is drained before returning.
            if (replies::answeredByFault(response)) {
                RequestBody::discard(request, content);
                return;
            }
            // For a body over the limit the 413 is already written and the rest drained, so
            // nothing is left to do.
            if (!RequestBody::readFunctionBody(request, response, content))
                return;
            // Parsed before the lock is taken, so a large body doesn't hold up other calls. Text
            // that isn't a JSON object becomes an empty one, whose token reads as an empty string.
            const QJsonObject body = parseJson(request.body).value_or(QJsonValue()).toObject();
            {
                std::scoped_lock lock(state.mutex);
                const auto grant = state.credentials.grantFor(body.value(QStringLiteral("token")).toString());
                if (!grant) {
                    refuse(response, 401, QStringLiteral("unauthenticated"));
                    return;
                }
                function(SafetyCall{state, grant->account, body, response});
            }
            // The scope above has ended, so this thread no longer holds the mutex. A refused token
            // returns earlier and skips this, having written nothing.
            state.compactIfDue();
        };
    };
    server.Post("/functions/contributeCheck", route(contributeCheck));
    server.Post("/functions/getBlocks", route(getBlocks));
    server.Post("/functions/setBlock", route(setBlock));
    server.Post("/functions/reportContent", route(reportContent));
    server.Post("/functions/termsStatus", route(termsStatus));
    server.Post("/functions/acceptTerms", route(acceptTerms));
}
