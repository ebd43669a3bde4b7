#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/textfile.h"
#include "support/files.h"
#include "support/printers.h"

using namespace tv;
using namespace tvtest;

namespace {

// File permissions hold even for the superuser while this is alive: the
// file-system identity of the thread becomes an ordinary user's.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() {
    if (::geteuid() == 0) {
      ::setfsuid(65534);
      ::setfsgid(65534);
      dropped_ = true;
    }
  }
  ~AsOrdinaryUser() {
    if (dropped_) {
      ::setfsuid(0);
      ::setfsgid(0);
    }
  }

 private:
  bool dropped_ = false;
};

// Files may grow to 'bytes' only while this is alive, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = old_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

class LineFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    forgetAppendsEndedWhole();
    ASSERT_TRUE(tmp.isValid());
    // Open to the ordinary user of the permission cases.
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0777);
  }
  QString path(const QString& name) const { return tmp.filePath(name); }
  QTemporaryDir tmp;
};

}  // namespace

TEST_F(LineFiles, ReadsCrLfAndLfLinesAndATruncatedLastLine) {
  writeBytes(path("a.csv"), QByteArray("2024/03/15,1\r\n\r\nlf only\n\xb1\xb2,\x81\x60\r\n2024/03/16,"));
  LineReader r;
  ASSERT_EQ(r.open(path("a.csv")), 0);
  QStringList lines;
  QString l;
  while (r.next(l)) {
    lines << l;
    if (!r.atEnd()) {
      EXPECT_TRUE(r.lastLineComplete());
    }
  }
  EXPECT_EQ(lines, QStringList({"2024/03/15,1", "", "lf only", QStringLiteral("ｱｲ,～"), "2024/03/16,"}));
  EXPECT_EQ(r.lineNumber(), 5);
  EXPECT_FALSE(r.lastLineComplete());

  writeBytes(path("b.csv"), QByteArray("x\r\n"));
  int err = -1;
  EXPECT_EQ(readAllLines(path("b.csv"), &err), QStringList({"x"}));
  EXPECT_EQ(err, 0);
  writeBytes(path("empty.csv"), QByteArray());
  EXPECT_TRUE(readAllLines(path("empty.csv"), &err).isEmpty());
  EXPECT_EQ(err, 0);
}

// CR LF, LF and a CR alone each end a line; CR LF is one line end.
TEST_F(LineFiles, EveryKindOfLineEndEndsALine) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    bool lastComplete;
  };
  const Case cases[] = {
      {"CR alone", "a\rb\rc\r", {"a", "b", "c"}, true},
      {"CR alone, the last line without one", "a\rb", {"a", "b"}, false},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, true},
      {"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}, false},
      {"empty lines", "\r\ra\n\nb\r\n\r\n", {"", "", "a", "", "b", ""}, true},
      {"a CR before a CR LF", "a\r\r\nb", {"a", "", "b"}, false},
      {"LF then CR", "a\n\rb\r", {"a", "", "b"}, true},
      {"a lone CR file", "\r", {""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path("ends.csv"), c.bytes);
    LineReader r;
    ASSERT_EQ(r.open(path("ends.csv")), 0);
    QStringList lines;
    QString l;
    while (r.next(l)) lines << l;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(r.lastLineComplete(), c.lastComplete);
    EXPECT_EQ(r.position(), c.bytes.size());
  }
}

// A file of several read blocks: lines that straddle a block's end, a line
// longer than a block, and the end of the file on a block's edge.
TEST_F(LineFiles, LinesAcrossReadBlocksComeBackWhole) {
  QByteArray bytes;
  QList<QByteArray> want;
  for (int i = 0; i < 60000; ++i) {
    QByteArray l = "2024/03/15,12:59," + QByteArray::number(i) + QByteArray(i % 37, 'x');
    want << l;
    bytes += l + (i % 3 == 1 ? "\r\n" : i % 3 ? "\r" : "\n");
  }
  want << QByteArray(700 * 1024, 'L');
  bytes += want.last() + "\r\n";
  want << "tail";
  bytes += "tail";
  writeBytes(path("big.csv"), bytes);

  LineReader r;
  ASSERT_EQ(r.open(path("big.csv")), 0);
  EXPECT_EQ(r.size(), bytes.size());
  QByteArrayView l;
  int n = 0;
  while (r.nextBytes(l)) {
    ASSERT_LT(n, want.size());
    ASSERT_EQ(l, want[n]) << "line " << n + 1;
    EXPECT_EQ(r.atEnd(), n + 1 == want.size());
    ++n;
  }
  EXPECT_EQ(n, want.size());
  EXPECT_EQ(r.position(), bytes.size());
  EXPECT_FALSE(r.lastLineComplete());
  EXPECT_EQ(r.error(), 0);

  // Ending on a line end exactly where a block ends.
  const QByteArray edge = QByteArray(256 * 1024 - 2, 'e') + "\r\n";
  writeBytes(path("edge.csv"), edge + edge);
  ASSERT_EQ(r.open(path("edge.csv")), 0);
  n = 0;
  while (r.nextBytes(l)) {
    EXPECT_EQ(l.size(), 256 * 1024 - 2);
    EXPECT_TRUE(r.lastLineComplete());
    EXPECT_EQ(r.atEnd(), ++n == 2);
  }
  EXPECT_EQ(n, 2);

  // A CR LF cut in two by a block's end is one line end; so is a CR that
  // ends a block and the file.
  for (const QByteArray& after : {QByteArray("\nnext\r\n"), QByteArray("\nnext\r"), QByteArray("next\r"),
                                  QByteArray("\n"), QByteArray()}) {
    SCOPED_TRACE(after.toStdString());
    const QByteArray first = QByteArray(256 * 1024 - 1, 'c');
    writeBytes(path("split.csv"), first + "\r" + after);
    ASSERT_EQ(r.open(path("split.csv")), 0);
    QList<QByteArray> got;
    while (r.nextBytes(l)) got << l.toByteArray();
    QList<QByteArray> expected{first};
    if (after.contains("next")) expected << QByteArray("next");
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(r.lastLineComplete());
  }
}

TEST_F(LineFiles, ReportsFailuresAsRunTimeErrorNumbers) {
  writeBytes(path("locked.csv"), QByteArray("old\r\n"));
  ::chmod(QFile::encodeName(path("locked.csv")).constData(), 0);
  QDir(tmp.path()).mkdir("dir.csv");

  struct Case { const char* what; QString file; int want; } cases[] = {
      {"missing file", path("none.csv"), ErrFileNotFound},
      {"missing folder", path("nofolder/x.csv"), ErrPathNotFound},
      {"no name", QString(), ErrBadFileName},
      {"a folder", path("dir.csv"), ErrPathFileAccess},
      {"no permission", path("locked.csv"), ErrPermission},
  };
  AsOrdinaryUser user;
  for (const auto& c : cases) {
    int err = -1;
    EXPECT_TRUE(readAllLines(c.file, &err).isEmpty()) << c.what;
    EXPECT_EQ(err, c.want) << c.what;
  }
  EXPECT_EQ(appendLines(path("nofolder/x.csv"), {"a"}), ErrPathNotFound);
  EXPECT_EQ(appendLines(path("locked.csv"), {"a"}), ErrPermission);
  EXPECT_EQ(writeLinesAtomic(path("nofolder/x.csv"), {"a"}), ErrPathNotFound);
}

TEST(FileErrors, SystemErrorsMapOntoTheMessageTable) {
  struct Case { int err; int want; } cases[] = {
      {0, 0},           {EACCES, 70}, {EPERM, 70},  {EROFS, 70},  {ENOSPC, 61}, {EDQUOT, 61},
      {EFBIG, 61},      {EMFILE, 67}, {ENFILE, 67}, {EIO, 57},    {EISDIR, 75}, {ENAMETOOLONG, 75},
      {ENOTDIR, 76},    {EEXIST, 58}, {ENXIO, 68},
  };
  for (const auto& c : cases) EXPECT_EQ(fileErrorFromErrno(c.err, "/tmp/x.csv"), c.want) << c.err;
  EXPECT_EQ(fileErrorFromErrno(ENOENT, QDir::tempPath() + "/surely-missing.csv"), 53);
  EXPECT_EQ(fileErrorFromErrno(ENOENT, QDir::tempPath() + "/surely-missing/x.csv"), 76);
}

TEST_F(LineFiles, AppendWritesCodePageLinesWithCrLf) {
  ASSERT_EQ(appendLines(path("log.csv"), {QStringLiteral("\"ｱﾗｰﾑ\",1")}), 0);
  ASSERT_EQ(appendLines(path("log.csv"), {"2", QStringLiteral("～")}), 0);
  EXPECT_EQ(readBytes(path("log.csv")), QByteArray("\"\xb1\xd7\xb0\xd1\",1\r\n2\r\n\x81\x60\r\n"));
  EXPECT_EQ(appendLines(path("log.csv"), {}), 0);
  EXPECT_EQ(readBytes(path("log.csv")).size(), 17);
}

TEST_F(LineFiles, AFailedAppendLeavesNoPieceOfALine) {
  writeBytes(path("data.csv"), QByteArray("2024/03/15,01,0.5\r\n"));
  const QString longLine(200, u'9');
  {
    FileSizeLimit full(40);
    EXPECT_EQ(appendLines(path("data.csv"), {longLine}), ErrDiskFull);
  }
  EXPECT_EQ(readBytes(path("data.csv")), QByteArray("2024/03/15,01,0.5\r\n"));
  // The next record starts on a line of its own.
  ASSERT_EQ(appendLines(path("data.csv"), {"2024/03/15,02,1.0"}), 0);
  EXPECT_EQ(readAllLines(path("data.csv")), QStringList({"2024/03/15,01,0.5", "2024/03/15,02,1.0"}));
}

TEST_F(LineFiles, AtomicWriteReplacesTheWholeFileOrNothing) {
  writeBytes(path("list.csv"), QByteArray("old 1\r\nold 2\r\n"));
  ASSERT_EQ(writeLinesAtomic(path("list.csv"), {"new", QStringLiteral("ﾃﾞｰﾀ")}), 0);
  EXPECT_EQ(readBytes(path("list.csv")), QByteArray("new\r\n\xc3\xde\xb0\xc0\r\n"));

  // Disk full half way: the old file stays as it was and no temporary file is left.
  const QStringList big(500, QString(100, u'x'));
  {
    FileSizeLimit full(1000);
    EXPECT_EQ(writeLinesAtomic(path("list.csv"), big), ErrDiskFull);
  }
  EXPECT_EQ(readBytes(path("list.csv")), QByteArray("new\r\n\xc3\xde\xb0\xc0\r\n"));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"list.csv"}));

  // A folder the program may not write to: refused, the old file kept.
  QDir(tmp.path()).mkdir("ro");
  writeBytes(path("ro/list.csv"), QByteArray("kept\r\n"));
  ::chmod(QFile::encodeName(path("ro")).constData(), 0555);
  {
    AsOrdinaryUser user;
    EXPECT_EQ(writeLinesAtomic(path("ro/list.csv"), {"new"}), ErrPermission);
  }
  ::chmod(QFile::encodeName(path("ro")).constData(), 0755);
  EXPECT_EQ(readBytes(path("ro/list.csv")), QByteArray("kept\r\n"));

  // A file the operator made read-only is not replaced behind its back.
  ::chmod(QFile::encodeName(path("ro/list.csv")).constData(), 0444);
  {
    AsOrdinaryUser user;
    EXPECT_EQ(writeLinesAtomic(path("ro/list.csv"), {"new"}), ErrPermission);
  }
  EXPECT_EQ(readBytes(path("ro/list.csv")), QByteArray("kept\r\n"));
  EXPECT_TRUE(fileExists(path("ro/list.csv")));
  EXPECT_FALSE(fileExists(path("ro")));
  EXPECT_FALSE(fileExists(QString()));
}

namespace {

// Records of a made-up kind: "R" and three digits, then ";".
AppendRules threeDigitRecords() {
  AppendRules r;
  r.tail = [](const QString& t) {
    static const QRegularExpression whole(QStringLiteral("^R\\d{3};$"));
    static const QRegularExpression start(QStringLiteral("^R\\d{0,3}$"));
    if (whole.match(t).hasMatch()) return TailKind::Whole;
    return start.match(t).hasMatch() ? TailKind::CutOff : TailKind::Other;
  };
  r.orderKey = [](const QString& l) -> std::optional<int64_t> {
    if (l.size() != 5 || !l.startsWith(u'R') || !l.endsWith(u';')) return std::nullopt;
    bool ok = false;
    const int v = l.mid(1, 3).toInt(&ok);
    return ok ? std::optional<int64_t>(v) : std::nullopt;
  };
  return r;
}

struct TailCase {
  const char* name;
  QByteArray before;
  QByteArray after;  // after appending "R200;"
};

}  // namespace

TEST_F(LineFiles, AnAppendRepairsTheEndOfTheFileItContinues) {
  const QByteArray junk(3 << 20, 'x');
  const TailCase cases[] = {
      {"empty", "", "R200;\r\n"},
      {"ends in CR LF", "R100;\r\n", "R100;\r\nR200;\r\n"},
      {"ends in a bare LF", "R100;\n", "R100;\nR200;\r\n"},
      {"a cut-off record", "R100;\r\nR10", "R100;\r\nR200;\r\n"},
      {"a cut-off record of one byte", "R100;\r\nR", "R100;\r\nR200;\r\n"},
      {"NUL bytes after a line end", QByteArray("R100;\r\n") + QByteArray(4096, '\0'), "R100;\r\nR200;\r\n"},
      {"a file of nothing but NUL bytes", QByteArray(10, '\0'), "R200;\r\n"},
      {"a cut-off record, then NUL bytes", QByteArray("R100;\r\nR1") + QByteArray(300, '\0'), "R100;\r\nR200;\r\n"},
      {"NUL bytes, then a cut-off record", QByteArray("R100;\r\n") + QByteArray(8, '\0') + "R1",
       "R100;\r\nR200;\r\n"},
      {"a whole record without its line end", "R100;\r\nR150;", "R100;\r\nR150;\r\nR200;\r\n"},
      {"a whole record and a CR", "R100;\r\nR150;\r", "R100;\r\nR150;\r\nR200;\r\n"},
      {"lines ended by CR alone", "R100;\rR150;\r", "R100;\rR150;\r\nR200;\r\n"},
      {"lines ended by CR alone, then a whole record", "R100;\rR150;", "R100;\rR150;\r\nR200;\r\n"},
      {"lines ended by CR alone, then a cut-off record", "R100;\rR150;\rR1", "R100;\rR150;\rR200;\r\n"},
      {"a cut-off record and a CR", "R100;\r\nR1\r", "R100;\r\nR200;\r\n"},
      {"a whole record, then NUL bytes", QByteArray("R100;\r\nR150;") + QByteArray(20, '\0'),
       "R100;\r\nR150;\r\nR200;\r\n"},
      {"junk", "R100;\r\nhello", "R100;\r\nhello\r\nR200;\r\n"},
      {"a long line of junk", QByteArray("R100;\r\n") + junk, QByteArray("R100;\r\n") + junk + "\r\nR200;\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    forgetAppendsEndedWhole();  // the file as a power cut left it
    const QString f = path("tail.txt");
    writeBytes(f, c.before);
    QStringList written;
    ASSERT_EQ(appendLines(f, {"R200;"}, threeDigitRecords(), &written), 0);
    EXPECT_EQ(written, QStringList{"R200;"});
    const QByteArray got = readBytes(f);
    EXPECT_EQ(got.size(), c.after.size());
    EXPECT_TRUE(got == c.after) << got.left(80).toStdString();
    // A second append finds a clean end.
    ASSERT_EQ(appendLines(f, {"R300;"}, threeDigitRecords()), 0);
    EXPECT_EQ(readBytes(f), c.after + "R300;\r\n");
  }
}

// A last line the rules take for a record cut off is the program's write
// cut short only while no append of this run to the file ended whole: one
// found after such an append is the operator's, ended and kept. One that
// is cut is first heard by the rules' keeper (keepCut); where it could not
// be kept elsewhere it stays, ended.
TEST_F(LineFiles, ACutOffLineIsCutOnlyWhereItCanBeTheProgramsWrite) {
  const QString f = path("tail.txt");
  writeBytes(f, "R100;\r\n");
  ASSERT_EQ(appendLines(f, {"R200;"}, threeDigitRecords()), 0);
  writeBytes(f, readBytes(f) + "R25");  // typed since, without a line end
  EXPECT_FALSE(tailCutWrite(f, threeDigitRecords(), QStringLiteral("R25"), 200));
  ASSERT_EQ(appendLines(f, {"R300;"}, threeDigitRecords()), 0);
  EXPECT_EQ(readBytes(f), QByteArray("R100;\r\nR200;\r\nR25\r\nR300;\r\n"));
  // A run after a power cut: the same line can be a write cut short.
  for (const bool kept : {true, false}) {
    SCOPED_TRACE(kept ? "kept elsewhere" : "not kept elsewhere");
    forgetAppendsEndedWhole();
    writeBytes(f, "R100;\r\nR2");
    EXPECT_TRUE(tailCutWrite(f, threeDigitRecords(), QStringLiteral("R2"), 100));
    AppendRules rules = threeDigitRecords();
    QStringList heard;
    rules.keepCut = [&](const QString& line) {
      heard << line;
      return kept;
    };
    ASSERT_EQ(appendLines(f, {"R300;"}, rules), 0);
    EXPECT_EQ(heard, QStringList{"R2"});
    EXPECT_EQ(readBytes(f), kept ? QByteArray("R100;\r\nR300;\r\n") : QByteArray("R100;\r\nR2\r\nR300;\r\n"));
  }
}

TEST_F(LineFiles, WithoutRulesALastLineIsEndedAndKept) {
  writeBytes(path("plain.txt"), QByteArray("a\r\nb") + QByteArray(5, '\0'));
  ASSERT_EQ(appendLines(path("plain.txt"), {"c"}), 0);
  EXPECT_EQ(readBytes(path("plain.txt")), QByteArray("a\r\nb\r\nc\r\n"));
}

namespace {
// Records with a value: "R" and three digits (the key), "=" and a value.
AppendRules valueRecords(bool sameKeyFollows) {
  AppendRules r;
  r.orderKey = [](const QString& l) -> std::optional<int64_t> {
    static const QRegularExpression shape(QStringLiteral("^R(\\d{3})=\\w*$"));
    const auto m = shape.match(l);
    return m.hasMatch() ? std::optional<int64_t>(m.captured(1).toInt()) : std::nullopt;
  };
  r.sameKeyFollows = sameKeyFollows;
  return r;
}
}  // namespace

// A record is dropped only when the file held that very record before the
// call; any other that cannot follow the file's last record is not written
// and handed back with the record in its way, and holds back none of the
// records after it.
TEST_F(LineFiles, AnAppendWritesInOrderAndHandsBackWhatCannotFollow) {
  struct Case {
    const char* name;
    QByteArray file;
    QStringList lines;
    bool sameKeyFollows;
    QStringList written;
    QStringList behind;  // "record <- held"
  } cases[] = {
      {"after the last", "R100=a\r\nR150=b\r\n", {"R151=c", "R160=d"}, false, {"R151=c", "R160=d"}, {}},
      {"the very records again (a run ended before it forgot them)", "R100=a\r\nR150=b\r\n",
       {"R100=a", "R150=b", "R160=d"}, false, {"R160=d"}, {}},
      {"the same hour with another value", "R100=a\r\nR150=zero\r\n", {"R150=three", "R160=d"}, false, {"R160=d"},
       {"R150=three <- R150=zero"}},
      {"an hour before the last that the file does not hold", "R100=a\r\nR150=b\r\n", {"R120=x", "R160=d"}, false,
       {"R160=d"}, {"R120=x <- R150=b"}},
      {"an hour before the last that the file holds", "R100=a\r\nR120=x\r\nR150=b\r\n", {"R120=x", "R160=d"}, false,
       {"R160=d"}, {}},
      {"one that cannot follow holds back none after it", "R100=a\r\nR150=zero\r\n",
       {"R150=three", "R151=c", "R152=d"}, false, {"R151=c", "R152=d"}, {"R150=three <- R150=zero"}},
      {"out of order within the call", "R100=a\r\n", {"R160=d", "R150=b"}, false, {"R160=d"}, {"R150=b <- R160=d"}},
      {"twice in the call", "R100=a\r\n", {"R160=d", "R160=d"}, false, {"R160=d"}, {}},
      {"twice in the call with other values", "R100=a\r\n", {"R160=d", "R160=e"}, false, {"R160=d"},
       {"R160=e <- R160=d"}},
      {"a line that is no record of the file's kind is refused", "R100=a\r\nnote\r\n", {"other", "R160=d"}, false,
       {"R160=d"}, {"other <- (another kind)"}},
      {"only lines of another kind", "R100=a\r\n", {"other"}, false, {}, {"other <- (another kind)"}},
      {"records ended by CR alone", "R100=a\rR150=b\r", {"R150=b", "R151=c"}, false, {"R151=c"}, {}},
      {"a cut-off last record does not count", "R100=a\r\nR15", {"R150=b"}, false, {"R150=b"}, {}},
      {"several records of one key may follow", "R100=a\r\n", {"R100=b", "R100=c"}, true, {"R100=b", "R100=c"}, {}},
      {"of one key, those the file holds are dropped once each", "R100=a\r\nR100=a\r\n",
       {"R100=a", "R100=a", "R100=a"}, true, {"R100=a"}, {}},
      {"of one key, equal records of one call are written each", "R100=a\r\n", {"R101=b", "R101=b"}, true,
       {"R101=b", "R101=b"}, {}},
      {"of one key, an earlier key still may not follow", "R100=a\r\n", {"R099=b"}, true, {}, {"R099=b <- R100=a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = path("ordered.txt");
    writeBytes(f, c.file);
    const QStringList before = readAllLines(f);
    QStringList written;
    std::vector<RecordBehind> behind;
    EXPECT_EQ(appendLines(f, c.lines, valueRecords(c.sameKeyFollows), &written, &behind), 0);
    EXPECT_EQ(written, c.written);
    QStringList got;
    for (const RecordBehind& b : behind)
      got << b.record + QStringLiteral(" <- ") + (b.otherKind ? QStringLiteral("(another kind)") : b.held);
    EXPECT_EQ(got, c.behind);
    EXPECT_EQ(readAllLines(f), before + c.written);
  }
}

// The records the file holds are found however far back the first record
// of the call lies, past the stretch an append first reads.
TEST_F(LineFiles, ARecordTheFileHoldsFarBackIsFoundAndDropped) {
  const QString f = path("long.txt");
  QByteArray text;
  for (int k = 100; k < 999; ++k) text += "R" + QByteArray::number(k) + "=" + QByteArray(100, 'v') + "\r\n";
  writeBytes(f, text);
  const QString old = QStringLiteral("R101=") + QString(100, u'v');
  QStringList written;
  EXPECT_EQ(appendLines(f, {old, "R999=w"}, valueRecords(false), &written), 0);
  EXPECT_EQ(written, QStringList{"R999=w"});
  std::vector<RecordBehind> behind;
  EXPECT_EQ(appendLines(f, {"R101=other"}, valueRecords(false), nullptr, &behind), 0);
  ASSERT_EQ(behind.size(), 1u);
  EXPECT_EQ(behind[0].held, old);
}

namespace {
// A file system that keeps no times: every file shows the same ones.
void noTimesKept(struct timespec& modified, struct timespec& changed) { modified = changed = {}; }
}  // namespace

// An append whose records all come after what it found the file to hold
// the last time reads back from the end only; a file changed since in any
// other way (here in place, to the same size, at once) is looked through
// whole again, so a record it holds now is not written twice: also where
// the file's times do not show the change (a file system that keeps them
// coarsely, or none), by its last bytes.
TEST_F(LineFiles, AFileChangedSinceTheLastAppendIsLookedThroughAgain) {
  AppendRules rules = valueRecords(false);
  rules.orderKeyOfBytes = [key = rules.orderKey](QByteArrayView line) {
    return key(QString::fromLatin1(line.data(), line.size()));
  };
  struct Case {
    const char* name;
    void (*times)(struct timespec&, struct timespec&);
  } cases[] = {{"times kept", nullptr}, {"no times kept", noTimesKept}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appendTimesSeen = c.times;
    const QString f = path(QStringLiteral("changed-%1.txt").arg(c.name));
    writeBytes(f, "R100=a\r\nR150=b\r\n");
    QStringList written;
    EXPECT_EQ(appendLines(f, {"R160=d"}, rules, &written), 0);
    EXPECT_EQ(written, QStringList{"R160=d"});
    writeBytes(f, "R100=a\r\nR170=z\r\nR160=d\r\n");
    EXPECT_EQ(appendLines(f, {"R170=z", "R180=e"}, rules, &written), 0);
    EXPECT_EQ(written, QStringList{"R180=e"});
    EXPECT_EQ(readBytes(f), QByteArray("R100=a\r\nR170=z\r\nR160=d\r\nR180=e\r\n"));
  }
  appendTimesSeen = nullptr;
}

// What an append remembers of a file is what its own write left: another
// program's change between the write and the flush (here a line far from
// the end rewritten in place, at the same length, its time set a little on
// as a slow disk's flush lets it be) is seen by the next append, which
// looks through the file again and writes no record twice.
TEST_F(LineFiles, AChangeBetweenAnAppendsWriteAndItsFlushIsSeenByTheNext) {
  AppendRules rules = valueRecords(false);
  rules.orderKeyOfBytes = [key = rules.orderKey](QByteArrayView line) {
    return key(QString::fromLatin1(line.data(), line.size()));
  };
  const QString f = path("edited.txt");
  const QByteArray pad(100, 'v');
  QByteArray text;
  for (int k = 100; k < 400; ++k) text += "R" + QByteArray::number(k) + "=" + pad + "\r\n";
  writeBytes(f, text);
  const QByteArray edited = "R401=" + pad;  // in place of R105's line: far before the last bytes
  setBeforeAppendFlush([&](const QString& file) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    out.seek(5 * (pad.size() + 7));
    out.write(edited);
    out.close();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + 2, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
  });
  QStringList written;
  const int first = appendLines(f, {"R400=a"}, rules, &written);
  setBeforeAppendFlush({});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(written, QStringList{"R400=a"});
  std::vector<RecordBehind> behind;
  EXPECT_EQ(appendLines(f, {"R401=b", "R402=c"}, rules, &written, &behind), 0);
  EXPECT_EQ(written, QStringList{"R402=c"});
  ASSERT_EQ(behind.size(), 1u);
  EXPECT_EQ(behind[0].held, QString::fromLatin1(edited));
}

// An append that has nobody to hand a line back to loses none in silence:
// it writes nothing and says why.
TEST_F(LineFiles, WithoutRoomForWhatCannotFollowNothingIsWritten) {
  struct Case {
    const char* name;
    QStringList lines;
    int error;
  } cases[] = {
      {"a record before the last", {"R120=x", "R160=d"}, ErrRecordOrder},
      {"a line of another kind", {"R160=d", "other"}, ErrRecordKind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = path("refused.txt");
    writeBytes(f, "R100=a\r\nR150=b\r\n");
    QStringList written{"stale"};
    EXPECT_EQ(appendLines(f, c.lines, valueRecords(false), &written), c.error);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(readBytes(f), QByteArray("R100=a\r\nR150=b\r\n"));
  }
}

TEST_F(LineFiles, AFailedAppendAfterARepairKeepsTheRepair) {
  const QString f = path("full.txt");
  writeBytes(f, "R100;\r\nR15");
  {
    FileSizeLimit full(12);
    EXPECT_EQ(appendLines(f, {"R200;", "R201;"}, threeDigitRecords()), ErrDiskFull);
  }
  EXPECT_EQ(readBytes(f), QByteArray("R100;\r\n"));
}

// A file a load reads is not replaced while the load lasts, by whatever
// name it is written to; the marks nest, and other files are written.
TEST_F(LineFiles, AFileInUseByALoadIsNotReplaced) {
  const QString file = path("data.csv");
  ASSERT_EQ(writeLinesAtomic(file, {"old"}), 0);
  const QStringList before = readAllLines(file);
  const QString link = path("link.csv");
  ASSERT_TRUE(QFile::link(file, link));
  {
    const FileInUse outer(file);
    {
      const FileInUse inner(file);
      EXPECT_EQ(writeLinesAtomic(file, {"new"}), ErrFileAlreadyOpen);
    }
    for (const QString& name : {file, link, tmp.path() + "/./data.csv"})
      EXPECT_EQ(writeLinesAtomic(name, {"new"}), ErrFileAlreadyOpen) << qPrintable(name);
    EXPECT_TRUE(fileInUse(file));
    EXPECT_EQ(readAllLines(file), before);
    EXPECT_EQ(writeLinesAtomic(path("other.csv"), {"other"}), 0);
  }
  EXPECT_FALSE(fileInUse(file));
  EXPECT_EQ(writeLinesAtomic(file, {"new"}), 0);
}

// A byte-order mark at the start of a file is no part of its first line:
// the reader passes over it, and an append finds the first record there,
// looking forward through the file or back from its end.
TEST_F(LineFiles, AByteOrderMarkIsNoPartOfTheFirstLine) {
  const QString f = path("bom.txt");
  writeBytes(f, "\xEF\xBB\xBFR100=a\r\n");
  LineReader r;
  ASSERT_EQ(r.open(f), 0);
  QString line;
  ASSERT_TRUE(r.next(line));
  EXPECT_EQ(line, QStringLiteral("R100=a"));
  EXPECT_TRUE(r.byteOrderMark());
  for (const bool sameKeyFollows : {false, true}) {
    SCOPED_TRACE(sameKeyFollows ? "back from the end" : "forward");
    writeBytes(f, "\xEF\xBB\xBFR100=a\r\n");
    QStringList written;
    ASSERT_EQ(appendLines(f, {"R100=a", "R101=b"}, valueRecords(sameKeyFollows), &written), 0);
    EXPECT_EQ(written, QStringList{"R101=b"}) << "the file's first record is held";
  }
  writeBytes(f, "R100=a\r\n");
  ASSERT_EQ(r.open(f), 0);
  EXPECT_FALSE(r.byteOrderMark());
}

// A file saved in UTF-8 is read so line by line, even where its first
// lines are ASCII and its first name comes past the reader's first block;
// its byte-order mark is no part of its first line.
TEST_F(LineFiles, AUtf8FileIsReadAsUtf8) {
  const QString names = QStringLiteral("北北東,カーム");
  const QByteArray ascii = QByteArray(300 * 1024, 'a') + "\n";
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList want;
  } cases[] = {
      {"with a byte-order mark", "\xEF\xBB\xBF" + names.toUtf8() + "\r\n", {names}},
      {"without one, past the first block", ascii + names.toUtf8() + "\n", {QString(ascii.chopped(1)), names}},
      {"code page 932", cp932::encode(names) + "\r\n", {names}},
  };
  for (const Case& c : cases) {
    writeBytes(path("u.csv"), c.bytes);
    int error = -1;
    EXPECT_EQ(readAllLines(path("u.csv"), &error), c.want) << c.name;
    EXPECT_EQ(error, 0);
  }
}

// An append keeps the code of a file saved in UTF-8, and the line end its
// last line has: the file never holds two codes. A record the file holds
// is found as the same text, in either code. The program's own files
// stay code page 932 with CR LF.
TEST_F(LineFiles, AnAppendKeepsTheCodeOfAUtf8File) {
  AppendRules rules;
  rules.orderKey = [](const QString& l) -> std::optional<int64_t> {
    static const QRegularExpression shape(QStringLiteral("^R(\\d{3})=.*$"));
    const auto m = shape.match(l);
    return m.hasMatch() ? std::optional<int64_t>(m.captured(1).toInt()) : std::nullopt;
  };
  const QString held = QStringLiteral("R100=北東");
  const QString next = QStringLiteral("R110=カーム");
  struct Case {
    const char* name;
    QByteArray file;
    QByteArray added;
  } cases[] = {
      {"UTF-8 with LF", held.toUtf8() + "\n", next.toUtf8() + "\n"},
      {"UTF-8 with a byte-order mark and CR LF", "\xEF\xBB\xBF" + held.toUtf8() + "\r\n", next.toUtf8() + "\r\n"},
      {"code page 932 with LF", cp932::encode(held) + "\n", cp932::encode(next) + "\r\n"},
      {"code page 932", cp932::encode(held) + "\r\n", cp932::encode(next) + "\r\n"},
      {"a new file", QByteArray(), cp932::encode(held) + "\r\n" + cp932::encode(next) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString f = path("log.csv");
    QFile::remove(f);
    if (!c.file.isEmpty()) writeBytes(f, c.file);
    QStringList written;
    std::vector<RecordBehind> behind;
    ASSERT_EQ(appendLines(f, {held, next}, rules, &written, &behind), 0);
    EXPECT_TRUE(behind.empty());
    EXPECT_EQ(readBytes(f), c.file + c.added);
  }
}
