#pragma once

#include "account/cloud_user_data.h"

#include <QByteArray>
#include <QHash>

#include <optional>

// The cloud record's lists as JSON text, both ways. Pure functions, safe on
// any thread: large records are encoded and decoded off the window's thread.
namespace CloudRecordCodec {

// One list child as read: nothing when the body is "null" (no list stored).
// `readable` is false when the body is not a JSON array, or, for the strict
// upload history, when any entry is not text; the list is then absent.
struct DecodedList {
    bool readable = true;
    QJsonArray kept; // entries that did not decode (JSON nulls are dropped)
};

// Fills the record's list from a reply body.
DecodedList decodeInto(CloudUserData &record, CloudList list, const QByteArray &body);

// The JSON text a push writes for the list, with the entries set aside at
// read appended. Events whose date could not be read are left out: the other
// editions require a date on every event of the record and would reject the
// whole entry. They stay in the local stores, whose merge only ever adds.
QByteArray encode(const CloudUserData &record, CloudList list, const QJsonArray &kept = {});

} // namespace CloudRecordCodec
