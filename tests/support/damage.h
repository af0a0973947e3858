#pragma once
// The damaged forms of a good stored file that its reader must meet: cut at every byte, a line
// left out or added, a line changed, the line ends mixed. Each form carries a name, so a failure
// says which form it was.
#include <QByteArray>
#include <QList>
#include <string>
#include <vector>

namespace testsupport {

struct DamagedForm {
    std::string Name;
    QByteArray Bytes;
    qsizetype CutAt = -1; // for a cut: the bytes kept; -1 for the other forms
    int Line = -1;        // for a changed, missing or added line: its index (0-based)
};

// The lines of a file without their line ends; a line end is CR LF, LF or CR alone, and the
// line end after the last line makes no empty line.
inline QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// The lines joined, each followed by the next of `ends` in turn.
inline QByteArray JoinLines(const QList<QByteArray>& lines, const QList<QByteArray>& ends)
{
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out += lines[i] + ends[i % ends.size()];
    return out;
}

// The file cut after each of its bytes, from nothing to all but the last byte.
inline std::vector<DamagedForm> EveryCut(const QByteArray& good)
{
    std::vector<DamagedForm> forms;
    for (qsizetype k = 0; k < good.size(); ++k)
        forms.push_back({"cut after " + std::to_string(k) + " bytes", good.left(k), k, -1});
    return forms;
}

// The file with line `i` left out, for each line, joined with `end`.
inline std::vector<DamagedForm> EachLineLeftOut(const QList<QByteArray>& lines, const QByteArray& end)
{
    std::vector<DamagedForm> forms;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QList<QByteArray> l = lines;
        l.removeAt(i);
        forms.push_back({"line " + std::to_string(i + 1) + " left out", JoinLines(l, {end}), -1, int(i)});
    }
    return forms;
}

// The file with `extra` added before each line and after the last, joined with `end`.
inline std::vector<DamagedForm> ALineAddedAtEachPlace(const QList<QByteArray>& lines, const QByteArray& extra,
                                                       const QByteArray& end)
{
    std::vector<DamagedForm> forms;
    for (qsizetype i = 0; i <= lines.size(); ++i) {
        QList<QByteArray> l = lines;
        l.insert(i, extra);
        forms.push_back({"\"" + extra.toStdString() + "\" added as line " + std::to_string(i + 1),
                         JoinLines(l, {end}), -1, int(i)});
    }
    return forms;
}

// The file with line `i` replaced by what `change` makes of it, for each line, joined with `end`.
template <typename Change>
std::vector<DamagedForm> EachLineChanged(const QList<QByteArray>& lines, const std::string& what, Change change,
                                         const QByteArray& end)
{
    std::vector<DamagedForm> forms;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QList<QByteArray> l = lines;
        l[i] = change(l[i]);
        forms.push_back({"line " + std::to_string(i + 1) + " " + what, JoinLines(l, {end}), -1, int(i)});
    }
    return forms;
}

} // namespace testsupport
