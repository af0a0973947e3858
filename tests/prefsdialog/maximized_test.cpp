// "Maximized" chosen in the Preferences window on an X display where no window manager runs: the
// program gives the window the screen itself, since nothing else will.
#include "tests/prefsdialog/prefsdialog_fixture.h"
#include "tests/support/fixture.h"
#include "tests/support/table.h"

#include "platform/windows.h"
#include "table/areas.h"
#include "table/state.h"
#include "table/windowsize.h"
#include "window/mainform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace {

using prefsdialogtest::ClickNode;
using prefsdialogtest::ConfigForm;
using prefsdialogtest::WithWindow;

constexpr char kChildMark[] = "CORVANE_BARE_X_CHILD";

// The window's size and place as the X server has them, "WIDTHxHEIGHT+X+Y".
std::string OnTheDisplay(const QWidget& w)
{
    return testsupport::GeometryOnTheDisplay({"getwindowgeometry", "--shell", QString::number(w.winId())});
}

void ChooseSize(const QString& size)
{
    WithWindow([&](ConfigForm* f) {
        ClickNode(f, "Screen");
        const int i = f->cboScreenSize->findText(size);
        ASSERT_GE(i, 0) << size.toStdString();
        f->cboScreenSize->setCurrentIndex(i);
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    });
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

void SetProperty(xcb_connection_t* c, xcb_window_t on, const char* name, xcb_atom_t type,
                 const std::vector<quint32>& values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, Atom(c, name), type, 32, quint32(values.size()), values.data());
    xcb_flush(c);
}

class BareX : public testsupport::QuickTableTest {};

// The person's steps: the window 1024 x 768 on a screen of that size, where it came to stand at
// the left edge though its first place, 800 wide, was 112 pixels in; then "Maximized". Only a real
// X server shows the fault, so the test runs itself again under a virtual display with no window
// manager.
TEST_F(BareX, MaximizedFillsTheScreenFromItsCorner)
{
    if (qEnvironmentVariableIsEmpty(kChildMark)) {
        // The windowless platform of the other tests maximises a window by itself.
        EXPECT_TRUE(platform::WindowSystemMaximises());
        ASSERT_NO_FATAL_FAILURE(testsupport::RerunUnderVirtualDisplay(
            kChildMark, "1024x768", "BareX.MaximizedFillsTheScreenFromItsCorner", "xcb"));
        return;
    }
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_FALSE(platform::WindowSystemMaximises());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 1024, 768));
    // The display's own screen, not the one the other tests make up.
    table::Display.Screen = {};
    table::SetScreenRes();
    ChooseSize("1024x768");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return OnTheDisplay(*form) == "1024x768+0+0"; }))
        << OnTheDisplay(*form);
    table::Display.Sizes.MainWindowLeft = 112 * table::Display.TwipsPerPixelX;

    ChooseSize("Maximized");
    EXPECT_EQ(table::MainWindowState(), 2);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return OnTheDisplay(*form) == "1024x768+0+0"; }))
        << OnTheDisplay(*form);
    // The table is laid out for the window the person sees: the score sheet ends inside it.
    QApplication::processEvents();
    const auto& sheet = table::Services.Scoresheet;
    EXPECT_LE(sheet.Left + sheet.Width, form->width());
    EXPECT_GT(sheet.Left + sheet.Width, form->width() - 20);

    // A manager that runs and says it knows the maximised state is left to maximise windows; the
    // list a manager that has ended leaves on the screen is not taken for one.
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    SetProperty(c, check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    SetProperty(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    SetProperty(c, root, "_NET_SUPPORTED", XCB_ATOM_ATOM,
                {Atom(c, "_NET_WM_STATE"), Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                 Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ")});
    EXPECT_TRUE(platform::WindowSystemMaximises()) << "a running manager";
    SetProperty(c, root, "_NET_SUPPORTED", XCB_ATOM_ATOM, {Atom(c, "_NET_WM_STATE")});
    EXPECT_FALSE(platform::WindowSystemMaximises()) << "a manager that does not know the maximised state";
    SetProperty(c, root, "_NET_SUPPORTED", XCB_ATOM_ATOM,
                {Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ")});
    xcb_destroy_window(c, check);
    xcb_flush(c);
    EXPECT_FALSE(platform::WindowSystemMaximises()) << "the list of a manager that has ended";
}

} // namespace
