/*
 * Runs the uninstaller and updater models over a PackagedHome, which supplies a home folder,
 * application entries and a package manager that follows a set mode and logs its calls.
 * Uninstalling goes through load, select, optional toggles and uninstall, and the tests keep that
 * order before comparing the log and the message with what is left on disk. The updater needs a
 * single check. Modes and update lists are set before the model call they steer, and the log adds
 * up over all cases of one test.
 */
#include "models/UninstallerModel.h"
#include "models/UpdaterModel.h"

#include "support/PackagedHome.h"

#include <QCoroTask>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so files removed by one test are back for the
// next.
struct PackagedAppModels : ::testing::Test {
    PackagedHome h;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no model is tried without
        // the package manager.
        ASSERT_TRUE(h.packageKit.running());
        // Two leftovers belong to BleachBit, one under .config and one under .cache. The third
        // belongs to eog, which is listed as Image Viewer.
        h.home.file(".config/bleachbit/bleachbit.ini", 3000);
        h.home.file(".cache/bleachbit/cache", 2000);
        h.home.file(".config/eog/accels", 100);
    }

    UninstallerModel::Services services()
    {
        // Only the list of running applications is replaced. With none reported, the result does
        // not depend on what is open on the machine running the tests.
        UninstallerModel::Services s = UninstallerModel::Services::real();
        s.control.running = [] { return std::vector<Platform::RunningApplication>{}; };
        return s;
    }

    // The result refers into the model's own list, so copy it if it has to outlast a reload. A
    // miss records a non-fatal failure and returns an empty entry, because the ASSERT macros
    // cannot be used in a function that returns a value.
    static const InstalledApp& named(const UninstallerModel& m, const QString& name)
    {
        for (const auto& a : m.apps())
            if (a.name == name)
                return a;
        static const InstalledApp none;
        ADD_FAILURE() << "no application " << name.toStdString();
        return none;
    }

    // Matches the end of the file name, so "old-bleachbit" would count and "bleachbit 2" would
    // not. If .Trash does not exist, the error code overload gives an empty range and the answer
    // is false instead of an exception.
    bool inTrash(const char* name) const
    {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(h.home / ".Trash", ec))
            if (e.path().filename().native().ends_with(name))
                return true;
        return false;
    }
};

} // namespace

TEST_F(PackagedAppModels, UninstallByThePackageManagerWithOnlyTheChosenLeftovers)
{
    UninstallerModel m(services());
    QCoro::waitFor(m.load(false));
    const InstalledApp bleachbit = named(m, "BleachBit");
    // 2,621,440 is 2,560 × 1,024, while the two files seeded for BleachBit come to 5,000 bytes.
    EXPECT_EQ(bleachbit.size, 2'621'440);   // the package's installed size, not a walk
    QCoro::waitFor(m.select(bleachbit));
    ASSERT_EQ(m.leftovers().size(), 2u);
    // Leftovers start out chosen, so one toggle takes this one out. The checks below rely on the
    // .config entry coming first.
    m.toggle(m.leftovers()[0]);   // keep .config/bleachbit

    QCoro::waitFor(m.uninstall());
    // The first argument holds the PackageKit transaction flags: the call with 4 only simulates,
    // and the call with 2 does the removal. The two false values refuse to take dependent packages
    // along and to autoremove, so the simulation has to come first to show whether anything else
    // would go.
    EXPECT_EQ(h.packageKit.calls("RemovePackages"),
              QStringList({"RemovePackages 4 " + PackagedHome::bleachbit + " false false",
                           "RemovePackages 2 " + PackagedHome::bleachbit + " false false"}));
    EXPECT_TRUE(std::filesystem::exists(h.home / ".config/bleachbit/bleachbit.ini"));
    EXPECT_FALSE(std::filesystem::exists(h.home / ".cache/bleachbit"));
    EXPECT_TRUE(inTrash("bleachbit"));
    // The entry file is the package manager's: never moved to the Trash by us.
    EXPECT_TRUE(std::filesystem::exists(h.apps / "org.bleachbit.BleachBit.desktop"));
    ASSERT_TRUE(m.message());
    EXPECT_TRUE(m.message()->startsWith(QString::fromUtf8("Đã gỡ BleachBit; 1 mục liên quan đã vào Thùng rác")))
        << m.message()->toStdString();
    // Gone from the reloaded list, as the package is gone.
    for (const auto& a : m.apps())
        EXPECT_NE(a.name, "BleachBit");
}

TEST_F(PackagedAppModels, RefusedFailedOrCancelledRemovalsKeepTheLeftovers)
{
    // Image Viewer runs with "ok", so a real removal would not be refused. What stops it is the
    // simulation, which finds one more package going with eog. The other three cases get past that
    // point and fail in the removal, each with its own wording.
    const struct {
        const char* app;
        const char* mode;
        const char* message;
    } cases[] = {
        {"Image Viewer", "ok",
         "Image Viewer: Chưa gỡ: gỡ gói eog sẽ gỡ theo 1 gói khác. Hãy gỡ bằng trình quản lý gói của hệ thống."},
        {"BleachBit", "refused", "BleachBit: Chưa gỡ: hệ thống không cho phép hoặc mật khẩu quản trị đã bị huỷ."},
        {"BleachBit", "cancelled", "BleachBit: Chưa gỡ: hệ thống không cho phép hoặc mật khẩu quản trị đã bị huỷ."},
        {"BleachBit", "failed", "BleachBit: Trình quản lý gói không gỡ được: dpkg returned an error code (1)"},
    };
    for (const auto& c : cases) {
        // The mode has to be in place before uninstall(). Each case gets a new model, so no
        // message or selection carries over, while the home and the call log do.
        h.set("remove", c.mode);
        UninstallerModel m(services());
        QCoro::waitFor(m.load(false));
        QCoro::waitFor(m.select(named(m, c.app)));
        // Without leftovers to lose, the checks on the remaining files would prove nothing.
        ASSERT_FALSE(m.leftovers().empty()) << c.mode;
        QCoro::waitFor(m.uninstall());
        ASSERT_TRUE(m.message()) << c.mode;
        EXPECT_EQ(*m.message(), QString::fromUtf8(c.message));
        EXPECT_TRUE(std::filesystem::exists(h.home / ".config/bleachbit/bleachbit.ini")) << c.mode;
        EXPECT_TRUE(std::filesystem::exists(h.home / ".cache/bleachbit/cache")) << c.mode;
        EXPECT_TRUE(std::filesystem::exists(h.home / ".config/eog/accels")) << c.mode;
        EXPECT_FALSE(m.busy());
        // Called for its side effect: if the application is missing, named() records a failure.
        named(m, c.app);   // still listed
    }
    // eog was never asked to go for real: its simulation already said no.
    for (const QString& call : h.packageKit.calls("RemovePackages"))
        EXPECT_TRUE(!call.contains("eog;") || call.startsWith("RemovePackages 4 ")) << call.toStdString();
}

TEST_F(PackagedAppModels, UpdatesFromOneQuestion)
{
    // In the first case only vim gives a row: libc6 and the i386 eog are reported by the package
    // manager but must not appear. Its info is 5 | (8 << 16) = 524,293, while bleachbit has a
    // plain 5, and both are expected, so the upper bits must not keep an update out.
    const struct {
        QJsonArray updates;
        // Decides the link in these cases: with a software centre the row carries an appstream:
        // address, without one the link is empty and printed as "-".
        bool centre;
        QStringList expected;   // "name installed → latest source link"
    } cases[] = {
        {QJsonArray{QJsonObject{{"id", "vim;2:9.0.1378-2+deb12u1;amd64;debian-security"}, {"info", 5 | (8 << 16)}},
                    QJsonObject{{"id", "libc6;2.36-9+deb12u4;amd64;debian-security"}, {"info", 8}},
                    QJsonObject{{"id", "eog;43.3-1;i386;debian"}, {"info", 5}}},   // another architecture
         true,
         {QString::fromUtf8("Vim (trình soạn thảo) 2:9.0.1378-2 → 2:9.0.1378-2+deb12u1 Gói của hệ thống appstream:vim.desktop")}},
        {QJsonArray{QJsonObject{{"id", "bleachbit;4.6.0-1;all;debian"}, {"info", 5}}}, false,
         {QString::fromUtf8("BleachBit 4.4.2-1 → 4.6.0-1 Gói của hệ thống -")}},
        {QJsonArray{}, true, {}},
    };
    for (const auto& c : cases) {
        h.set("updates", c.updates);
        UpdaterModel::Services s;
        s.softwareCentre = [centre = c.centre] { return centre; };
        UpdaterModel m(s);
        QCoro::waitFor(m.check());
        ASSERT_TRUE(m.updates());
        QStringList got;
        for (const auto& u : *m.updates())
            got << u.app.name + ' ' + u.app.version + QString::fromUtf8(" → ") + u.latest + ' ' + u.source + ' '
                    + (u.link ? u.link->toString() : "-");
        EXPECT_EQ(got, c.expected);
        // Stays 3 in each case, even with no updates at all, so it is not the number of rows
        // found.
        EXPECT_EQ(m.total(), 3);
    }
    // Three cases with one check each, so a check sends one query however many packages come back.
    EXPECT_EQ(h.packageKit.calls("GetUpdates").size(), 3);
}
