/*
 * Sorts each key into one of two places: the loose hash, or the hash of the group whose prefix it
 * starts with. GroupLength makes that choice for lookups and changes alike, so a key is always
 * sought where it would have been put. Within a group only the rest of the key is stored, and
 * whole keys are joined again when they are listed. A group that is not read in is told apart from
 * one that is read in and empty, because the latter has an entry in the outer hash.
 */
#include "platform/StoreMirror.h"

bool StoreMirror::SetGroupPattern(const QString& pattern) {
    // Held entries were split by the old pattern and would be sought elsewhere under a new one.
    // The empty head also means that a refused pattern leaves no groups.
    Clear();
    head.clear();
    tail.clear();
    if (pattern.isEmpty()) {
        return true;
    }
    const qsizetype star = pattern.indexOf(QLatin1Char('*'));
    const QString before = pattern.left(star);
    const QString after = pattern.mid(star + 1);
    if (star <= 0 || after.contains(QLatin1Char('*')) || !after.startsWith(QLatin1Char('/')) ||
        !after.endsWith(QLatin1Char('/')) || !before.endsWith(QLatin1Char('/'))) {
        return false;
    }
    head = before;
    tail = after;
    return true;
}

qsizetype StoreMirror::GroupLength(const QString& key) const {
    if (head.isEmpty() || !key.startsWith(head)) {
        return 0;
    }
    // The segment ends at the first slash after the head, and that slash is the tail's first
    // character. For "cages/7/balls/3" the slash is at 7 and the tail has 7 characters, so the
    // group prefix is 14 long.
    const qsizetype slash = key.indexOf(QLatin1Char('/'), head.size());
    if (slash < 0 || QStringView(key).mid(slash).left(tail.size()) != tail) {
        return 0;
    }
    return slash + tail.size();
}

QString StoreMirror::GroupOf(const QString& key) const {
    const qsizetype length = GroupLength(key);
    return length > 0 ? key.left(length) : QString();
}

namespace {

// A view of part of `text` for looking up in a hash, without copying it; valid while `text` is.
QString Part(const QString& text, qsizetype from, qsizetype length) {
    return QString::fromRawData(text.constData() + from, length);
}

}  // namespace

QString StoreMirror::PrefixEnd(const QString& prefix) {
    // Every key that starts with the prefix is below the prefix with its last unit raised;
    // a last unit that cannot be raised is dropped and the one before it raised instead.
    QString end = prefix;
    // For example "ab" gives "ac", and "a" followed by U+FFFF gives "b".
    while (!end.isEmpty()) {
        const char16_t last = end.back().unicode();
        if (last < 0xFFFF) {
            end.back() = QChar(char16_t(last + 1));
            return end;
        }
        end.chop(1);
    }
    return end;  // no upper end: the range runs to the last key
}

void StoreMirror::AddGroup(const QString& group, Entries entries) {
    groups.insert(group, std::move(entries));
}

void StoreMirror::DropGroup(const QString& group) {
    groups.remove(group);
}

// The result is empty both for a group that was not read in and for one without keys; IsLoaded
// tells them apart beforehand.
StoreMirror::Entries StoreMirror::TakeGroup(const QString& group) {
    return groups.take(group);
}

QStringList StoreMirror::LoadedGroupsUnder(const QString& prefix) const {
    QStringList found;
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        if (it.key().startsWith(prefix)) {
            found.append(it.key());
        }
    }
    return found;
}

QHash<QString, StoreMirror::Value>* StoreMirror::EntriesOf(const QString& key, QString* rest) {
    const qsizetype length = GroupLength(key);
    if (length == 0) {
        *rest = key;
        return &loose;
    }
    // The uncopied view only serves the lookup. The rest is copied below because Insert may store
    // it as a key that outlives the caller's string.
    const auto found = groups.find(Part(key, 0, length));
    if (found == groups.end()) {
        return nullptr;
    }
    *rest = key.mid(length);
    return &*found;
}

bool StoreMirror::IsLoadedFor(const QString& key) const {
    const qsizetype length = GroupLength(key);
    return length == 0 || groups.contains(Part(key, 0, length));
}

const StoreMirror::Value* StoreMirror::Find(const QString& key) const {
    const qsizetype length = GroupLength(key);
    if (length == 0) {
        const auto value = loose.constFind(key);
        return value == loose.constEnd() ? nullptr : &*value;
    }
    const auto found = groups.constFind(Part(key, 0, length));
    if (found == groups.constEnd()) {
        return nullptr;
    }
    const auto value = found->constFind(Part(key, length, key.size() - length));
    return value == found->constEnd() ? nullptr : &*value;
}

void StoreMirror::Insert(const QString& key, const Value& value) {
    QString rest;
    if (QHash<QString, Value>* entries = EntriesOf(key, &rest)) {
        entries->insert(rest, value);
    }
}

void StoreMirror::Remove(const QString& key) {
    QString rest;
    if (QHash<QString, Value>* entries = EntriesOf(key, &rest)) {
        entries->remove(rest);
    }
}

QStringList StoreMirror::LooseKeysUnder(const QString& prefix) const {
    QStringList found;
    for (auto it = loose.constBegin(); it != loose.constEnd(); ++it) {
        if (it.key().startsWith(prefix)) {
            found.append(it.key());
        }
    }
    return found;
}

QStringList StoreMirror::GroupKeysUnder(const QString& group, const QString& prefix) const {
    QStringList found;
    const auto entries = groups.constFind(group);
    if (entries == groups.constEnd()) {
        return found;
    }
    for (auto it = entries->constBegin(); it != entries->constEnd(); ++it) {
        // The prefix can be shorter than the group's or reach into its entries, so the whole key
        // is compared.
        const QString key = group + it.key();
        if (key.startsWith(prefix)) {
            found.append(key);
        }
    }
    return found;
}

QStringList StoreMirror::Keys() const {
    QStringList keys = loose.keys();
    for (auto g = groups.constBegin(); g != groups.constEnd(); ++g) {
        for (auto it = g->constBegin(); it != g->constEnd(); ++it) {
            keys.append(g.key() + it.key());
        }
    }
    return keys;
}

qsizetype StoreMirror::Size() const {
    qsizetype size = loose.size();
    for (const Entries& entries : groups) {
        size += entries.size();
    }
    return size;
}

void StoreMirror::Clear() {
    // The pattern stays, so later keys are still split the same way.
    loose.clear();
    groups.clear();
}
