#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <variant>

// The preference store's keys in memory. A store can keep groups of keys out of memory until
// they are needed: the group pattern "head*tail" (one '*', standing for one segment without
// '/', and a tail that ends in '/') makes every prefix head + segment + tail a group, for
// example "cages/*/balls/" one group for the balls of each cage. A group is either read in
// whole or not at all; the store reads it from its file on first use. Keys outside every
// group are always here.
class StoreMirror {
public:
    using Value = std::variant<QString, int>;
    // The keys of one group, each without the group's prefix.
    using Entries = QHash<QString, Value>;

    // False (and nothing deferred) for a pattern that is not of the form above; an empty
    // pattern defers nothing.
    bool SetGroupPattern(const QString& pattern);
    bool HasGroups() const { return !head.isEmpty(); }

    // The group `key` lies in, or a null string. For a group's own prefix, that prefix.
    QString GroupOf(const QString& key) const;
    // The first key after every key that starts with `prefix` (for a range [prefix, end)).
    static QString PrefixEnd(const QString& prefix);

    bool IsLoaded(const QString& group) const { return groups.contains(group); }
    // Whether the group of `key` is read in (true for a key outside every group).
    bool IsLoadedFor(const QString& key) const;
    // The group, read in; replaces what was there.
    void AddGroup(const QString& group, Entries entries);
    // Forgets a group: it is read again on its next use.
    void DropGroup(const QString& group);
    // A group's keys, taken out (the group is then no longer read in).
    Entries TakeGroup(const QString& group);
    // The groups read in whose prefix starts with `prefix`.
    QStringList LoadedGroupsUnder(const QString& prefix) const;

    // The value under `key`; none when it is missing or its group is not read in.
    const Value* Find(const QString& key) const;
    // Both leave a key of a group that is not read in to the file, where its value lives.
    void Insert(const QString& key, const Value& value);
    void Remove(const QString& key);

    // The keys outside every group that start with `prefix`.
    QStringList LooseKeysUnder(const QString& prefix) const;
    // The keys of a group read in that start with `prefix` (whole keys).
    QStringList GroupKeysUnder(const QString& group, const QString& prefix) const;

    // What is in memory.
    QStringList Keys() const;
    qsizetype Size() const;
    void Reserve(qsizetype loose) { this->loose.reserve(loose); }
    void Clear();

private:
    // The length of the group prefix of `key`; 0 outside every group.
    qsizetype GroupLength(const QString& key) const;
    QHash<QString, Value>* EntriesOf(const QString& key, QString* rest);

    QString head;  // empty: no groups
    QString tail;
    QHash<QString, Value> loose;
    QHash<QString, Entries> groups;
};
