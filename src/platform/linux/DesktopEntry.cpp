#include "platform/DesktopEntry.h"

#include "platform/RegularFile.h"

#include <QList>

namespace kelvra::Platform {
namespace {

QString unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar n = raw[++i];
        switch (n.unicode()) {
        case 's': out += u' '; break;
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default: out += c; out += n; break;   // unknown escapes are kept as written
        }
    }
    return out;
}

QString escape(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// A group header's name, or nullopt when the line is not one.
std::optional<QString> headerName(QStringView line)
{
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']')
        return line.mid(1, line.size() - 2).toString();
    return std::nullopt;
}

// The key of a "Key=value" line, or nullopt.
std::optional<std::pair<QString, QStringView>> keyLine(QStringView line)
{
    if (line.isEmpty() || line.front() == u'#')
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    const QString key = line.left(eq).trimmed().toString();
    if (key.isEmpty())
        return std::nullopt;
    QStringView value = line.mid(eq + 1);
    while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
        value = value.mid(1);
    return std::pair{key, value};
}

// The file's lines, decoded once and the same way for reading and for editing: one line per
// '\n' of the bytes (index i is text.split('\n')[i]), without its '\r', as if the whole file
// were decoded at once: a byte-order mark opening the file is dropped, one anywhere else is
// kept, so a line starting with it is no group header.
std::vector<QString> entryLines(const QList<QByteArray>& raw)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    std::vector<QString> out;
    out.reserve(std::size_t(raw.size()));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QByteArray& bytes = raw[i];
        QString line = i > 0 && bytes.startsWith(bom)
            ? QChar(0xFEFF) + QString::fromUtf8(bytes.mid(bom.size()))
            : QString::fromUtf8(bytes);   // drops a leading mark
        if (line.endsWith(u'\r'))
            line.chop(1);
        out.push_back(std::move(line));
    }
    return out;
}

} // namespace

std::optional<QString> DesktopEntry::value(const QString& key, const QString& group) const
{
    std::optional<QString> found;
    for (const auto& g : groups) {
        if (g.name != group)
            continue;
        for (const auto& [k, v] : g.keys)
            if (k == key)
                found = v;
    }
    return found;
}

bool DesktopEntry::boolean(const QString& key, bool fallback, const QString& group) const
{
    const auto v = value(key, group);
    if (!v)
        return fallback;
    // "1" and "0" as well: the desktops' own readers take them, so an entry written that way
    // must not read as the opposite of what the session does with it.
    const QString t = v->trimmed();
    if (t == u"true" || t == u"1")
        return true;
    if (t == u"false" || t == u"0")
        return false;
    return fallback;
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& text)
{
    DesktopEntry entry;
    Group* current = nullptr;
    bool hasMain = false;
    for (const QString& decoded : entryLines(text.split('\n'))) {
        const QStringView line = QStringView(decoded).trimmed();
        if (auto name = headerName(line)) {
            entry.groups.push_back({*name, {}});
            current = &entry.groups.back();
            hasMain = hasMain || *name == QLatin1String(mainGroup);
            continue;
        }
        if (!current)
            continue;
        if (auto kv = keyLine(line))
            current->keys.emplace_back(kv->first, unescape(kv->second));
    }
    if (!hasMain)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::filesystem::path& file)
{
    const auto bytes = readRegularFile(file, maxFileSize);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

std::optional<DesktopEntry> DesktopEntry::readFollowingLink(const std::filesystem::path& file)
{
    const auto bytes = readRegularFile(file, maxFileSize, true);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

QStringList DesktopEntry::execArguments(const QString& exec)
{
    QStringList args;
    QString current;
    bool inArg = false;     // something (maybe an empty quoted string) has been started
    bool onlyCode = true;   // the argument so far is nothing but field codes
    bool hadCode = false;
    auto finish = [&] {
        if (inArg && !(onlyCode && hadCode))
            args << current;
        current.clear();
        inArg = false;
        onlyCode = true;
        hadCode = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u' ' || c == u'\t' || c == u'\n') {
            finish();
            continue;
        }
        if (c == u'"') {
            inArg = true;
            onlyCode = false;
            bool closed = false;
            for (++i; i < exec.size(); ++i) {
                const QChar q = exec[i];
                if (q == u'\\' && i + 1 < exec.size()) {
                    current += exec[++i];
                } else if (q == u'"') {
                    closed = true;
                    break;
                } else {
                    current += q;
                }
            }
            if (!closed)
                return {};
            continue;
        }
        if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            inArg = true;
            if (code == u'%') {
                current += u'%';
                onlyCode = false;
            } else {
                hadCode = true;   // expanded to nothing: there are no files to hand over
            }
            continue;
        }
        inArg = true;
        onlyCode = false;
        current += c;
    }
    finish();
    return args;
}

QByteArray DesktopEntry::withKey(const QByteArray& text, const QString& key, const QString& value,
                                 const QString& group)
{
    const QByteArray newLine = (key + u'=' + escape(value)).toUtf8();
    QList<QByteArray> lines = text.split('\n');
    const bool endedWithNewline = text.isEmpty() || text.endsWith('\n');
    if (endedWithNewline && !lines.isEmpty())
        lines.removeLast();

    // Every line of the key is replaced, in every occurrence of the group: readers take the
    // last one, so leaving an older line behind could keep the old value in force.
    qsizetype groupStart = -1, groupEnd = -1;   // first occurrence; groupEnd: one past its last key line
    bool inGroup = false, inFirst = false, replaced = false;
    const std::vector<QString> decoded = entryLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView trimmed = QStringView(decoded[std::size_t(i)]).trimmed();
        if (auto name = headerName(trimmed)) {
            inGroup = *name == group;
            inFirst = inGroup && groupStart < 0;
            if (inFirst)
                groupStart = groupEnd = i + 1;
            continue;
        }
        if (!inGroup)
            continue;
        if (auto kv = keyLine(trimmed)) {
            if (kv->first == key) {
                lines[i] = newLine;
                replaced = true;
            }
            if (inFirst)
                groupEnd = i + 1;
        }
    }
    if (replaced)
        return lines.join('\n') + '\n';
    if (groupStart < 0) {
        if (!lines.isEmpty() && !lines.back().isEmpty())
            lines << QByteArray();
        lines << ('[' + group.toUtf8() + ']') << newLine;
    } else {
        lines.insert(groupEnd, newLine);
    }
    return lines.join('\n') + '\n';
}

} // namespace kelvra::Platform
