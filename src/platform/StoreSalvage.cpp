/*
 * Recovers rows by going through the pages in number order instead of following the tree, so a
 * damaged parent page does not hide the pages below it. The raw bytes of the file and its log are
 * loaded first, and page size, log, header and free list are then worked out in that order, each
 * step relying on the ones before. After that, each page not known to be free is split into cells,
 * each cell's payload is put together, and the payload is parsed as a row. Damage normally costs
 * just the cell or page where it is found.
 */
#include "platform/StoreSalvage.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <optional>

#include "platform/Log.h"

namespace {

// Never more than this of a file is read: the store is a few megabytes at most.
constexpr qint64 kMaxFileBytes = 1LL << 30;
// Used when neither the file's header nor the log's gives a valid size.
constexpr int kDefaultPageSize = 4096;
// The store's rows are far smaller; a claim of more is damage.
constexpr quint64 kMaxPayload = 64ULL * 1024 * 1024;

// SQLite keeps the rows of a table without rowids in index pages, so these two kinds are searched
// and ordinary table pages are passed over.
constexpr uchar kIndexInterior = 0x02;
constexpr uchar kIndexLeaf = 0x0A;

constexpr int kTypeString = 0;
constexpr int kTypeInt = 1;

quint32 Big32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 Little32(const uchar* p) {
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

int Big16(const uchar* p) {
    return (int(p[0]) << 8) | int(p[1]);
}

bool ValidPageSize(quint32 size) {
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        // A file that cannot be opened counts as empty, so a store without a log is still read.
        return {};
    }
    return file.readAll();
}

// SQLite's variable-length integer: 1 to 9 bytes, 7 bits each, the ninth all 8.
std::optional<quint64> ReadVarint(const uchar* data, int size, int& at) {
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= size) {
            return std::nullopt;
        }
        const uchar byte = data[at++];
        if (i == 8) {
            return (value << 8) | byte;
        }
        // The high bit says that another byte follows: 0x81 0x00 gives (1 << 7) | 0 = 128. `at`
        // ends up just past the number.
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// The bytes a column takes in the record body, from its serial type. From 12 on, even types are
// blobs and odd ones text: 23 is a text of (23 - 12) / 2 = 5 bytes.
qint64 SerialSize(quint64 type) {
    static constexpr qint64 kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) {
        return kFixed[type];
    }
    if (type < 12) {
        return -1;  // reserved
    }
    return qint64((type - 12) / 2);
}

std::optional<qint64> ReadInteger(quint64 type, const uchar* p) {
    // Types 8 and 9 are the constants 0 and 1 and have no bytes in the body, so `p` is not read
    // for them.
    if (type == 8) {
        return 0;
    }
    if (type == 9) {
        return 1;
    }
    if (type < 1 || type > 6) {
        return std::nullopt;
    }
    const qint64 size = SerialSize(type);
    // Starting from -1 fills the upper bits with the sign: the single byte 0xFE becomes -2, not
    // 254.
    qint64 value = (p[0] & 0x80) ? -1 : 0;  // big-endian two's complement
    for (qint64 i = 0; i < size; ++i) {
        value = qint64((quint64(value) << 8) | p[i]);
    }
    return value;
}

class DamagedStore {
public:
    DamagedStore(QByteArray fileBytes, QByteArray walBytes)
        : file(std::move(fileBytes)), wal(std::move(walBytes)) {}

    std::vector<StoreSalvage::Row> ReadRows() {
        // The log can only be walked once the page size is known. The header comes after the log
        // because the latest page 1 may be in there, and the free list needs the header's first
        // trunk page.
        ChoosePageSize();
        ReadWal();
        ReadHeader();
        ReadFreeList();
        std::vector<StoreSalvage::Row> rows;
        QSet<QString> seen;
        for (quint32 n = 1; n <= pageCount; ++n) {
            if (!freePages.contains(n)) {
                ReadPage(n, rows, seen);
            }
        }
        return rows;
    }

private:
    const uchar* Page(quint32 number) const {
        if (number < 1 || number > pageCount) {
            return nullptr;
        }
        // A committed image in the log is newer than the file's page. Either way the pointer has a
        // full page of bytes behind it, or is null.
        const auto inWal = walPages.constFind(number);
        if (inWal != walPages.constEnd()) {
            return reinterpret_cast<const uchar*>(wal.constData()) + *inWal;
        }
        const qint64 offset = qint64(number - 1) * pageSize;
        if (offset + pageSize > file.size()) {
            return nullptr;
        }
        return reinterpret_cast<const uchar*>(file.constData()) + offset;
    }

    static bool HasDatabaseHeader(const QByteArray& bytes) {
        return bytes.size() >= 100 && bytes.startsWith(QByteArrayView("SQLite format 3\0", 16));
    }

    void ChoosePageSize() {
        pageSize = kDefaultPageSize;
        if (HasDatabaseHeader(file)) {
            const auto* h = reinterpret_cast<const uchar*>(file.constData());
            // The field has 16 bits and cannot hold 65536, which is written as 1.
            const quint32 size = Big16(h + 16) == 1 ? 65536U : quint32(Big16(h + 16));
            if (ValidPageSize(size)) {
                pageSize = int(size);
                return;
            }
        }
        // With the file's own header unusable, the log's header still names the page size.
        if (wal.size() >= 32) {
            const quint32 size = Big32(reinterpret_cast<const uchar*>(wal.constData()) + 8);
            if (ValidPageSize(size)) {
                pageSize = int(size);
            }
        }
        usable = pageSize;
    }

    // The committed frames of the write-ahead log: a frame counts when its salt and the
    // running checksum hold, and up to the last frame that ends a transaction.
    void ReadWal() {
        // Holds until ReadHeader takes off the reserved bytes, and stays if page 1 cannot be read.
        usable = pageSize;
        // An incomplete page at the end is not counted: 10000 bytes at 4096 give 2 pages. A commit
        // in the log replaces this count.
        pageCount = quint32(file.size() / pageSize);
        if (wal.size() < 32) {
            return;
        }
        const auto* h = reinterpret_cast<const uchar*>(wal.constData());
        const quint32 magic = Big32(h);
        if ((magic & 0xFFFFFFFEU) != 0x377f0682U || Big32(h + 8) != quint32(pageSize)) {
            return;
        }
        // The lowest bit of the magic number gives the byte order of the words in the checksums;
        // the header fields themselves are big-endian.
        const bool bigEndianSums = (magic & 1) != 0;
        auto sum = [bigEndianSums](const uchar* data, qint64 size, quint32& s0, quint32& s1) {
            for (qint64 i = 0; i + 8 <= size; i += 8) {
                // Each sum feeds the other, so the order of the words matters: from zero, the
                // words 1 and 2 give s0 = 1 and s1 = 2 + 1 = 3.
                s0 += (bigEndianSums ? Big32(data + i) : Little32(data + i)) + s1;
                s1 += (bigEndianSums ? Big32(data + i + 4) : Little32(data + i + 4)) + s0;
            }
        };
        quint32 s0 = 0;
        quint32 s1 = 0;
        // These sums run on from the header through the frames. One bad frame therefore makes all
        // later ones uncheckable, which is why the loop below stops instead of skipping it.
        sum(h, 24, s0, s1);
        if (s0 != Big32(h + 24) || s1 != Big32(h + 28)) {
            return;
        }
        QHash<quint32, qint64> pending;
        const qint64 frameSize = 24 + qint64(pageSize);
        for (qint64 at = 32; at + frameSize <= wal.size(); at += frameSize) {
            const uchar* frame = h + at;
            // SQLite writes a log again from its start under new salts, so a different salt marks
            // frames left over from an earlier round.
            if (Big32(frame + 8) != Big32(h + 16) || Big32(frame + 12) != Big32(h + 20)) {
                break;
            }
            // The sums cover the frame's first 8 bytes and the page, but not the salts or the
            // stored sums.
            sum(frame, 8, s0, s1);
            sum(frame + 24, pageSize, s0, s1);
            if (s0 != Big32(frame + 16) || s1 != Big32(frame + 20)) {
                break;
            }
            const quint32 page = Big32(frame);
            if (page == 0) {
                break;
            }
            // A later frame for the same page replaces the earlier one. The offset skips the
            // 24-byte frame header.
            pending.insert(page, at + 24);
            if (const quint32 size = Big32(frame + 4); size != 0) {  // a commit
                for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
                    walPages.insert(it.key(), it.value());
                }
                pending.clear();
                // The commit frame carries the database size in pages, which may be more or less
                // than the file holds.
                pageCount = size;
            }
        }
    }

    void ReadHeader() {
        const uchar* first = Page(1);
        if (!first || !HasDatabaseHeader(QByteArray::fromRawData(
                                 reinterpret_cast<const char*>(first), 100))) {
            return;  // page 1 is gone: the defaults will have to do
        }
        // Byte 20 is the number of bytes reserved at the end of each page; cells and overflow data
        // stop before them.
        usable = pageSize - first[20];
        encoding = int(Big32(first + 56));
        freeListTrunk = Big32(first + 32);
    }

    // Free pages can still hold deleted or outdated rows, which would come back if they were
    // scanned. The list is a chain of trunk pages, each holding the next trunk, a count and that
    // many page numbers.
    void ReadFreeList() {
        quint32 trunk = freeListTrunk;
        for (quint32 steps = 0; trunk != 0 && steps < pageCount; ++steps) {
            const uchar* page = Page(trunk);
            // A trunk met before means that damage has bent the chain into a loop.
            if (!page || freePages.contains(trunk)) {
                return;
            }
            freePages.insert(trunk);
            const quint32 leaves = Big32(page + 4);
            // The numbers start at byte 8, so 4096 usable bytes have room for 4096 / 4 - 2 = 1022;
            // a larger count would read beyond the page.
            if (leaves > quint32(usable / 4 - 2)) {
                return;
            }
            for (quint32 i = 0; i < leaves; ++i) {
                freePages.insert(Big32(page + 8 + 4 * i));
            }
            trunk = Big32(page);
        }
    }

    std::optional<QString> DecodeText(const uchar* p, qint64 size) const {
        const QByteArrayView bytes(reinterpret_cast<const char*>(p), size);
        const QStringConverter::Encoding from = encoding == 2   ? QStringConverter::Utf16LE
                                                : encoding == 3 ? QStringConverter::Utf16BE
                                                                : QStringConverter::Utf8;
        // Stateless makes a character cut off at the end an error, instead of keeping its bytes
        // for a next call.
        QStringDecoder decoder(from, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError()) {
            return std::nullopt;
        }
        return text;
    }

    // The whole payload of a cell: its local part and the overflow pages after it.
    std::optional<QByteArray> Payload(const uchar* page, int at, quint64 size) const {
        // Index pages keep at most X bytes in the cell; a longer payload keeps K or M.
        const qint64 maxLocal = (qint64(usable - 12) * 64 / 255) - 23;
        const qint64 minLocal = (qint64(usable - 12) * 32 / 255) - 23;
        qint64 local = qint64(size);
        if (local > maxLocal) {
            // K is chosen so that the overflow pages are filled exactly. With 4096 usable bytes
            // the limits are 489 and 1002: 5000 bytes give K = 908, which stays in the cell and
            // leaves 4092 for one full page. 6000 bytes give K = 1908, which is too much, so 489
            // stay.
            const qint64 k = minLocal + (qint64(size) - minLocal) % (usable - 4);
            local = k <= maxLocal ? k : minLocal;
        }
        // A payload that overflows also needs 4 bytes after its local part, for the first overflow
        // page's number.
        if (at + local > usable || (qint64(size) > local && at + local + 4 > usable)) {
            return std::nullopt;
        }
        QByteArray payload(reinterpret_cast<const char*>(page + at), local);
        if (qint64(size) == local) {
            return payload;
        }
        quint32 next = Big32(page + at + local);
        const qint64 perPage = usable - 4;
        const qint64 pagesNeeded = (qint64(size) - local + perPage - 1) / perPage;
        // The number of steps comes from the payload's size, so a chain that loops still ends. A
        // free page in it means the chain is no longer this cell's.
        for (qint64 i = 0; i < pagesNeeded; ++i) {
            const uchar* overflow = Page(next);
            if (!overflow || freePages.contains(next)) {
                return std::nullopt;
            }
            // The last page may be filled only in part.
            const qint64 take = std::min(perPage, qint64(size) - payload.size());
            payload.append(reinterpret_cast<const char*>(overflow + 4), take);
            next = Big32(overflow);
        }
        if (next != 0) {
            return std::nullopt;  // the chain goes on past the payload: not this cell's
        }
        return payload;
    }

    // A row of the store's table: key (text), type (0 or 1), value (text or integer).
    std::optional<StoreSalvage::Row> ParseRecord(const QByteArray& record) const {
        const auto* p = reinterpret_cast<const uchar*>(record.constData());
        const int size = int(record.size());
        int at = 0;
        const std::optional<quint64> headerSize = ReadVarint(p, size, at);
        if (!headerSize || *headerSize > quint64(size)) {
            return std::nullopt;
        }
        quint64 types[3];
        qint64 bodySize = 0;
        for (quint64& type : types) {
            // Reading stops at the header's end, so a damaged type cannot take bytes from the
            // body.
            const std::optional<quint64> t = ReadVarint(p, int(*headerSize), at);
            if (!t || SerialSize(*t) < 0) {
                return std::nullopt;
            }
            type = *t;
            bodySize += SerialSize(type);
        }
        // Three columns must fill header and body exactly. The key "vol" with type 1 and value 5
        // can be a header of 4 bytes (its size and the types 19, 9 and 1) and a body of 3 + 0 + 1,
        // 8 bytes in all.
        if (quint64(at) != *headerSize || qint64(*headerSize) + bodySize != size) {
            return std::nullopt;
        }
        const bool keyIsText = types[0] >= 13 && types[0] % 2 == 1;
        if (!keyIsText) {
            return std::nullopt;
        }
        const uchar* body = p + at;
        const qint64 keySize = SerialSize(types[0]);
        const std::optional<qint64> type = ReadInteger(types[1], body + keySize);
        const uchar* value = body + keySize + SerialSize(types[1]);
        const std::optional<QString> key = DecodeText(body, keySize);
        if (!key || key->isEmpty() || !type) {
            return std::nullopt;
        }
        if (*type == kTypeString && types[2] >= 13 && types[2] % 2 == 1) {
            const std::optional<QString> text = DecodeText(value, SerialSize(types[2]));
            if (!text) {
                return std::nullopt;
            }
            return StoreSalvage::Row{*key, *text};
        }
        if (*type == kTypeInt) {
            const std::optional<qint64> number = ReadInteger(types[2], value);
            // A number outside the int range drops the row; narrowing it would yield a wrong
            // value.
            if (!number || *number < INT_MIN || *number > INT_MAX) {
                return std::nullopt;
            }
            return StoreSalvage::Row{*key, int(*number)};
        }
        return std::nullopt;
    }

    void ReadPage(quint32 number, std::vector<StoreSalvage::Row>& rows, QSet<QString>& seen) const {
        const uchar* page = Page(number);
        if (!page) {
            return;
        }
        // Page 1 starts with the 100-byte database header, but its cell pointers still count from
        // the start of the page.
        const int headerAt = number == 1 ? 100 : 0;
        const uchar kind = page[headerAt];
        if (kind != kIndexLeaf && kind != kIndexInterior) {
            return;
        }
        const int cells = Big16(page + headerAt + 3);
        // An interior page's header is 4 bytes longer, for its rightmost child.
        const int pointers = headerAt + (kind == kIndexInterior ? 12 : 8);
        if (pointers + 2 * cells > usable) {
            return;
        }
        for (int c = 0; c < cells; ++c) {
            int at = Big16(page + pointers + 2 * c);
            // A cell cannot start inside the header or the pointer array. Only this cell is
            // skipped, as its neighbours may be intact.
            if (at < pointers + 2 * cells || at >= usable) {
                continue;
            }
            // Interior cells of an index hold rows of their own that no leaf repeats, so they are
            // read too.
            if (kind == kIndexInterior) {
                at += 4;  // the left child's page number
            }
            const std::optional<quint64> size = ReadVarint(page, usable, at);
            if (!size || *size == 0 || *size > kMaxPayload) {
                continue;
            }
            const std::optional<QByteArray> payload = Payload(page, at, *size);
            if (!payload) {
                continue;
            }
            std::optional<StoreSalvage::Row> row = ParseRecord(*payload);
            // Of two rows with the same key, the first found stays, which is the one on the lower
            // page.
            if (row && !seen.contains(row->key)) {
                seen.insert(row->key);
                rows.push_back(std::move(*row));
            }
        }
    }

    QByteArray file;
    QByteArray wal;
    int pageSize = kDefaultPageSize;
    int usable = kDefaultPageSize;
    int encoding = 1;
    quint32 pageCount = 0;
    quint32 freeListTrunk = 0;
    QHash<quint32, qint64> walPages;  // page number → offset of its latest committed image
    QSet<quint32> freePages;
};

}  // namespace

std::vector<StoreSalvage::Row> StoreSalvage::ReadRows(const QString& path) {
    DamagedStore store(ReadAll(path), ReadAll(path + QStringLiteral("-wal")));
    std::vector<Row> rows = store.ReadRows();
    qCInfo(lcStore) << "read" << rows.size() << "rows from the damaged store" << path;
    return rows;
}
