// Fuzz target: the notes file reader, every format it accepts. Whatever it reads is saved in the
// current format and read again; the second read must not be damaged and must give the same pages
// and review data. The bytes read from a file, as a review is opened (its pictures left in the
// file), must give what the read from memory gave.

#include "common/pagesdescription.h"
#include "fuzzapp.h"

#include "io/notesdocument.h"
#include "io/notesfile.h"
#include "io/notessource.h"
#include "scene/notesscene.h"

#include <QBuffer>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using Pages = NotesDocument;

NotesFile::ReadResult read(const QByteArray &bytes, Pages &pages)
{
    QByteArray copy(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return NotesFile::readNotes(&buffer, pages, [] { return new NotesScene; });
}

NotesFile::ReadResult readFromFile(const QByteArray &bytes, Pages &pages)
{
    const int fd = ::memfd_create("notes", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::abort();
    NotesSource source(std::make_shared<const PictureFile>(fd), bytes.size());
    ::close(fd);
    return NotesFile::readNotes(&source, pages, [] { return new NotesScene; });
}

QByteArray savedBytes(const Pages &pages)
{
    QByteArray saved;
    QBuffer buffer(&saved);
    buffer.open(QIODevice::WriteOnly);
    if (!NotesFile::writeNotes(&buffer, pages))
        std::abort();
    return saved;
}

// Control characters from the file shown as escapes, so that the report stays readable.
QByteArray printable(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n'))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toUtf8();
}

[[noreturn]] void mismatch(const char *what, const QString &first, const QString &second)
{
    std::fprintf(stderr, "%s\n--- first read\n%s\n--- read of its save\n%s\n", what,
                 printable(first).constData(), printable(second).constData());
    // The first line that differs, on its own.
    const QStringList a = first.split(QLatin1Char('\n')), b = second.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i)) {
            std::fprintf(stderr, "--- first difference, line %lld\n%s\n%s\n", qlonglong(i),
                         printable(a.value(i)).constData(), printable(b.value(i)).constData());
            break;
        }
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzApp::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    Pages first;
    const NotesFile::ReadResult read1 = read(input, first);
    const QByteArray saved = savedBytes(first);
    Pages inFile;
    const NotesFile::ReadResult fileRead = readFromFile(input, inFile);
    if (fileRead.pagesRead != read1.pagesRead || fileRead.damageOffset != read1.damageOffset ||
        fileRead.message != read1.message || savedBytes(inFile) != saved)
        mismatch("the file read differs", PagesDescription::pages(first), PagesDescription::pages(inFile));
    Pages second;
    const NotesFile::ReadResult again = read(saved, second);
    if (again.damaged)
        mismatch(qPrintable(QStringLiteral("the save of what was read is damaged: ") + again.message),
                 PagesDescription::pages(first), QString());
    if (second.pageCount() != first.pageCount())
        mismatch("page counts differ", PagesDescription::pages(first), PagesDescription::pages(second));
    const QString a = PagesDescription::pages(first);
    const QString b = PagesDescription::pages(second);
    if (a != b)
        mismatch("pages differ", a, b);
    for (int row = 0; row < first.pageCount(); ++row) {
        if (first.review(row) != second.review(row))
            mismatch("review data differs", QString::number(row), first.review(row).id.toString());
    }
    return 0;
}
