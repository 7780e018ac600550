// Compound files, the container of binary Office files (.xls): a stream of one read out of a
// file, and a file of one stream written.
#pragma once

#include <QByteArray>

namespace vx {

// The bytes of the stream named `name` (compared without regard to ASCII case) in the root
// storage of a compound file; false for a damaged container or a missing stream. Every chain
// is followed at most as many steps as the file has sectors.
bool ReadCompoundStream(const QByteArray& file, const QString& name, QByteArray& out);

// A compound file whose root storage holds the one stream `name` (at most 31 characters) with
// `stream` as its bytes: version 4 (4096-byte sectors), the stream in regular sectors whatever
// its size (the mini-stream cutoff is 0). Empty for a stream past 435 MB, which would need more
// than the header's 109 sector-table sectors.
QByteArray WriteCompoundFile(const QString& name, const QByteArray& stream);

} // namespace vx
