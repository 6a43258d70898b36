// The German report of the bundled archive as a customer sees it: in a browser (a headless Chromium
// screenshot: the page starts at the top and uses the width) and printed (the command-line tool's PDF:
// one page, every umlaut and unit as text, no word broken inside).

#include "PipelineSupport.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

using namespace clitest;

const std::string kProgramDir = COILSIZER_PROGRAM_DIR;

// The page size pdfinfo reports, in points.
std::pair<double, double> PageSize(const std::string& info) {
    double width = 0, height = 0;
    const size_t at = info.find("Page size:");
    if (at != std::string::npos)
        (void)std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height);
    return {width, height};
}

class ReportLookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "report_look_tests";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }

    ReportLookTest() {
        setenv("XDG_CONFIG_HOME", dir_.File("config").c_str(), 1);
        sheet_ = dir_.File("sheet.tav");
        EXPECT_EQ(Cli({"new", "DX Evaporator - Metric", "-o", sheet_}).status, 0);
    }

    CliResult Cli(const std::vector<std::string>& command) const {
        std::vector<std::string> args{"--program-dir", kProgramDir, "--data", kProgramDir + "/DataDE.Dat",
                                      "--work-dir",    dir_.Path()};
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram(CliPath(), args, dir_.Path());
    }

    // A program along PATH, empty when there is none.
    static std::string Program(const std::string& name) {
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
        size_t start = 0;
        while (start <= path.size()) {
            size_t end = path.find(':', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string candidate = path.substr(start, end - start) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
            start = end + 1;
        }
        return {};
    }

    testutil::TempDir dir_;
    std::string sheet_;
};

TEST_F(ReportLookTest, PageStartsAtTheTopAndUsesTheWidthInABrowser) {
    const std::string chromium = Program("chromium");
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    const std::string html = dir_.File("report.html");
    ASSERT_EQ(Cli({"report", sheet_, "-o", html, "--project-name", "K\u00FChlhaus S\u00FCd"}).status, 0);

    const std::string png = dir_.File("report.png");
    const CliResult shot = RunProgram(chromium,
                                      {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                       "--window-size=1000,1400", "--user-data-dir=" + dir_.File("chromium"),
                                       "--screenshot=" + png, "file://" + html},
                                      dir_.Path());
    QImage image(QString::fromStdString(png));
    if (shot.status != 0 && image.isNull())
        GTEST_SKIP() << "chromium cannot run here: " << shot.err;
    ASSERT_FALSE(image.isNull()) << shot.err;

    // The rows and columns that hold anything but the white page.
    int top = -1, bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                if (top < 0)
                    top = y;
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(top, 0) << "the page is blank";
    EXPECT_LT(top, image.height() / 15) << "a blank band above the content";
    EXPECT_GT(right - left, image.width() * 6 / 10) << "the content does not use the width";
    EXPECT_GT(bottom - top, image.height() / 3) << "the content is not there";
}

TEST_F(ReportLookTest, CommandLinePdfHoldsThePageAsText) {
    const std::string pdftotext = Program("pdftotext");
    const std::string pdfinfo = Program("pdfinfo");
    ASSERT_FALSE(pdftotext.empty() || pdfinfo.empty()) << "poppler-utils missing (scripts/install-deps.sh)";
    const std::string pdf = dir_.File("report.pdf");
    const CliResult made = Cli({"report", sheet_, "--pdf", pdf, "--project-name", "K\u00FChlhaus S\u00FCd"});
    ASSERT_EQ(made.status, 0) << made.err;
    // Only the PDF was asked for: no page is left behind.
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
        EXPECT_NE(entry.path().extension(), ".html") << entry.path();

    const CliResult info = RunProgram(pdfinfo, {pdf}, dir_.Path());
    ASSERT_EQ(info.status, 0) << info.err;
    int pages = 0;
    const size_t at = info.out.find("Pages:");
    if (at != std::string::npos)
        (void)std::sscanf(info.out.c_str() + at, "Pages: %d", &pages);
    EXPECT_EQ(pages, 1) << info.out;
    const auto [width, height] = PageSize(info.out);
    EXPECT_NEAR(width, 595.3, 2) << info.out; // A4 portrait, in points
    EXPECT_NEAR(height, 841.9, 2) << info.out;

    const std::string text = dir_.File("report.txt");
    ASSERT_EQ(RunProgram(pdftotext, {"-layout", pdf, text}, dir_.Path()).status, 0);
    const std::string words = ReadAll(text);
    for (const char* expected : {"K\u00FChlhaus S\u00FCd", "Berippte L\u00E4nge", "K\u00E4ltemittel", "R410A",
                                 "5100 m\u00B3/h", "\u00B0C", "Nachrechnung", "Gesamtleistung"})
        EXPECT_NE(words.find(expected), std::string::npos) << expected << "\n" << words;

    // Landscape is asked for and given.
    const std::string wide = dir_.File("wide.pdf");
    ASSERT_EQ(Cli({"report", sheet_, "--pdf", wide, "--landscape"}).status, 0);
    const auto [wideWidth, wideHeight] = PageSize(RunProgram(pdfinfo, {wide}, dir_.Path()).out);
    EXPECT_NEAR(wideWidth, 841.9, 2);
    EXPECT_NEAR(wideHeight, 595.3, 2);
}

} // namespace
