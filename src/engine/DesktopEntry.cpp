/*
 * Turns the text of a desktop entry into a key-to-value map and splits a command line into
 * arguments. Backslashes are resolved in two passes: parse() undoes the string escapes of each
 * value, then splitExec() applies quoting to the result, so four backslashes in the file end up as
 * one in an argument. The order matters, because the first pass has to leave pairs such as \"
 * intact for the second. No state is shared between calls.
 */
#include "engine/DesktopEntry.h"

#include "engine/PropertyList.h"

namespace kelvra {
namespace {

// The string-value escapes; any other backslash pair is left for the Exec quoting rules.
QString unescapeValue(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A lone backslash at the very end has no partner and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar n = raw[++i];
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default:
            out += c;
            out += n;
        }
    }
    return out;
}

} // namespace

// Splits at unquoted blanks: a "b c" %f "" gives three arguments, namely a, b c and an empty one.
// The %f vanishes because onlyCode is still set and cur is empty, while the quotes clear onlyCode
// and so keep the empty argument.
QStringList DesktopEntry::splitExec(const QString& exec)
{
    QStringList args;
    QString cur;
    bool inArg = false;      // something (even "") has started an argument
    bool onlyCode = false;   // the argument so far consists of field codes alone
    QChar quote;             // '"' or '\'' while inside quotes
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            } else if (quote == QLatin1Char('"') && c == QLatin1Char('\\') && i + 1 < exec.size()) {
                // Only double quotes honour the backslash; between single quotes it is an ordinary
                // character. A % inside either kind of quotes is also kept literally.
                cur += exec[++i];
            } else {
                cur += c;
            }
            onlyCode = false;
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArg && !(onlyCode && cur.isEmpty()))
                args << cur;
            cur.clear();
            inArg = onlyCode = false;
            continue;
        }
        if (!inArg)
            onlyCode = true;
        inArg = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            onlyCode = false;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            cur += exec[++i];
            onlyCode = false;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == QLatin1Char('%')) {
                cur += code;
                onlyCode = false;
            }
            // Every other field code stands for files, URLs or icons we never pass: dropped.
        } else {
            cur += c;
            onlyCode = false;
        }
    }
    if (!quote.isNull())
        return {};   // unterminated quote: malformed
    if (inArg && !(onlyCode && cur.isEmpty()))
        args << cur;
    return args;
}

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& text)
{
    DesktopEntry entry;
    bool found = false;
    bool inMain = false;
    for (const QByteArray& rawLine : text.split('\n')) {
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (found && inMain)
                break;   // the main group ended: other groups (actions) are not ours
            inMain = line == QLatin1String("[Desktop Entry]");
            found = found || inMain;
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" (-1) and lines with nothing before it (0). Only the first "="
        // separates, so a value may contain more of them.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty() || entry.values.contains(key))
            continue;   // a repeated key is invalid; the first one stays
        // Trimmed before unescaping, so a blank written as \s at either end of the value survives.
        entry.values.insert(key, unescapeValue(line.mid(eq + 1).trimmed()));
    }
    if (!found)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::filesystem::path& file)
{
    auto bytes = PropertyList::readRegularFile(file, maxFileSize);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
}

} // namespace kelvra
