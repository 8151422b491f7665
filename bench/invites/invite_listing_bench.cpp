// Decoding the listing of every invite record, as the launch refresh reads
// it: 10,000 records of five events each, one of them with a course.
#include "invites/firebase_invite_service.h"
#include "platform/json_codec.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Times turning one serialized listing back into invite objects. listingBody() assembles the JSON
// once, calling event() five times for each record, and the timed loop then parses and converts
// those same bytes at every iteration, so building the input stays outside the figure.
constexpr int kRecords = 10'000;

QJsonObject event(int record, int index)
{
    // Values follow from the two numbers: record 100 at index 1 gets Venue 3, latitude 40.01,
    // longitude -73.001 and the date 2025-06-02. The id is random and so differs from run to run.
    QJsonObject stored{
        {QStringLiteral("name"), QStringLiteral("Night %1").arg(index)},
        {QStringLiteral("venue"), QStringLiteral("Venue %1").arg(record % 97)},
        {QStringLiteral("latitude"), 40 + record * 1e-4},
        {QStringLiteral("longitude"), -73 - index * 1e-3},
        {QStringLiteral("radiusKm"), 1.5},
        {QStringLiteral("dateISO"), QStringLiteral("2025-06-%1T19:00:00Z").arg(index + 1, 2, 10, QLatin1Char('0'))},
        {QStringLiteral("allTime"), false},
        {QStringLiteral("id"), JsonCodec::uuidText(QUuid::createUuid())},
        {QStringLiteral("isEnabled"), true},
    };
    if (index == 0) {
        QJsonArray line;
        // Fifty points from (-73, 40) to (-72.951, 40.049). GeoJSON puts longitude before
        // latitude, the reverse of the order of the fields above.
        for (int i = 0; i < 50; ++i)
            line.append(QJsonArray{-73 + i * 1e-3, 40 + i * 1e-3});
        stored.insert(QStringLiteral("area"),
                      QJsonObject{{QStringLiteral("kind"), QStringLiteral("route")},
                                  {QStringLiteral("geo"), QJsonObject{{QStringLiteral("type"), QStringLiteral("LineString")},
                                                                      {QStringLiteral("coordinates"), line}}}});
    }
    return stored;
}

QByteArray listingBody()
{
    QJsonObject invites;
    for (int r = 0; r < kRecords; ++r) {
        // Four digits are enough for the last record, 9999; a larger kRecords would give codes of
        // uneven length.
        const QString code = QStringLiteral("TAVR-ABCD-%1").arg(r, 4, 10, QLatin1Char('0'));
        QJsonArray events;
        for (int e = 0; e < 5; ++e)
            events.append(event(r, e));
        // The key joins code and number, as in TAVR-ABCD-0042-42, so no record replaces another.
        invites.insert(QStringLiteral("%1-%2").arg(code).arg(r), QJsonObject{
            {QStringLiteral("code"), code},
            {QStringLiteral("archiveName"), QStringLiteral("Archive %1").arg(r)},
            {QStringLiteral("ownerEmail"), QStringLiteral("owner%1@example.com").arg(r)},
            {QStringLiteral("driveFolderId"), QStringLiteral("folder-%1").arg(r)},
            {QStringLiteral("contributorPermission"), QStringLiteral("Upload Only")},
            {QStringLiteral("createdAt"), QStringLiteral("2025-03-01T10:00:00Z")},
            {QStringLiteral("category"), QStringLiteral("music")},
            {QStringLiteral("events"), events},
        });
    }
    return JsonCodec::serialize(invites);
}

// The body as the database answers it: parsing is part of the work.
void BM_DecodeInviteListing(benchmark::State &state)
{
    const QByteArray body = listingBody();
    for (auto _ : state) {
        const QList<ArchiveInvite> invites = FirebaseInviteService::invitesFromListing(*JsonCodec::parse(body));
        benchmark::DoNotOptimize(invites);
    }
    // Items are records, not events: each iteration adds 10,000, though it decodes 50,000 events.
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["MB"] = body.size() / 1e6;
}
BENCHMARK(BM_DecodeInviteListing)->Unit(benchmark::kMillisecond);

} // namespace
