#pragma once

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Who is asking: nobody, or the account behind a valid bearer token.
struct Caller {
    bool signedIn = false;
    QString uid;
    QString email;
    bool admin = false;
};

// The access rules of the database. A rule sits at a path pattern ("$name"
// matches any one key) and grants reads, writes or both to the node it matches
// and everything below it; nothing else is granted, so a path without a rule
// is read by administrators only (the root rule) and written by nobody. A write
// is checked with the node's value before and after the whole request, so a
// rule can tell creation from change.
class DatabaseRules {
public:
    // The uids of the accounts whose Drives hold a folder whose id has this
    // safe key (`DatabaseKeys::safeKey`): the database knows a folder only by
    // that key, so folders whose ids differ in other characters are one.
    using FolderOwners = std::function<QSet<QString>(const QString &folderKey)>;
    struct ReadContext {
        const Caller &caller;
        QHash<QString, QString> vars;
        const QJsonValue &root;
        bool shallow; // only the node's keys are read ("?shallow=true")
        bool atNode;  // the read is of the rule's node itself, not something below it
    };
    struct WriteContext {
        const Caller &caller;
        QHash<QString, QString> vars;
        QJsonValue before;
        QJsonValue after;
        bool replacesNode; // the write sets this very node, not something below it
        const QJsonValue &root; // the whole tree before the request
        const FolderOwners &folderOwners;
    };
    using ReadRule = std::function<bool(const ReadContext &)>;
    using WriteRule = std::function<bool(const WriteContext &)>;

    explicit DatabaseRules(FolderOwners folderOwners);

    bool canRead(const Caller &caller, const QStringList &path, const QJsonValue &root, bool shallow) const;
    // Whether a rule might let the caller write at the path or below it:
    // asked before a write's body is read, so that what no rule grants
    // (anything signed out, a path no rule covers) costs no more than its head.
    bool mayWriteAt(const Caller &caller, const QStringList &path) const;
    // path: where the request writes; before/after: the whole tree.
    bool canWrite(const Caller &caller, const QStringList &path, const QJsonValue &beforeRoot,
                  const QJsonValue &afterRoot) const;

private:
    struct Rule {
        QStringList pattern;
        ReadRule read;
        WriteRule write;
    };
    static std::optional<QHash<QString, QString>> match(const QStringList &pattern, const QStringList &path);
    std::vector<Rule> m_rules;
    FolderOwners m_folderOwners;
};
