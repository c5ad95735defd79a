#include "screens/ScreenCatalog.h"

#include "shell/PasswordScreen.h"
#include "screens/complaints/ComplaintScreen.h"
#include "screens/complaints/EngineerRegister.h"
#include "screens/complaints/NocPerformanceReport.h"
#include "screens/complaints/OpenComplaintBoard.h"
#include "screens/faults/AvailabilityScreen.h"
#include "screens/faults/FaultScreen.h"
#include "screens/faults/CircleContactRegister.h"
#include "screens/faults/EquipmentRegister.h"
#include "screens/faults/SlaScreen.h"
#include "screens/faults/SsaContactRegister.h"
#include "screens/provisioning/CustomerScreen.h"
#include "screens/provisioning/InnerVlanScreen.h"
#include "screens/provisioning/VoiceIpScreen.h"
#include "screens/access/OnuConfigScreen.h"
#include "screens/reports/NocWall.h"
#include "screens/reports/UserApStatus.h"

namespace k7t {

ScreenCatalog programScreens()
{
    using Kind = ScreenEntry::Kind;
    ScreenCatalog screens;
    screens.insert("complaintScreen", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new ComplaintScreen(app, nav); }});
    screens.insert("openComplaintBoard", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new OpenComplaintBoard(app, nav); }});
    screens.insert("nocPerformanceReport", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new NocPerformanceReport(app); }});
    screens.insert("faultScreen", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new FaultScreen(app, nav); }});
    screens.insert("engineerRegister", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new EngineerRegister(app); }});
    screens.insert("customerScreen", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new CustomerScreen(app); }});
    screens.insert("innerVlanScreen", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new InnerVlanScreen(app); }});
    screens.insert("voiceIpScreen", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new VoiceIpScreen(app); }});
    screens.insert("onuConfigScreen", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new OnuConfigScreen(app); }});
    screens.insert("userApStatus", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new UserApStatus(app); }});
    screens.insert("slaScreen", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new SlaScreen(app, nav); }});
    // The wall stays open after the logout (its main window, the navigator, closes) and stops refreshing.
    screens.insert("nocWall", {Kind::Separate, [](AppContext& app, Navigator& nav) -> QWidget* { return new NocWall(app, dynamic_cast<QObject*>(&nav)); }});
    screens.insert("availabilityScreen", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new AvailabilityScreen(app); }});
    screens.insert("circleContactRegister", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new CircleContactRegister(app); }});
    screens.insert("ssaContactRegister", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new SsaContactRegister(app); }});
    screens.insert("equipmentRegister", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new EquipmentRegister(app); }});
    screens.insert("passwordScreen", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new PasswordScreen(app); }});
    return screens;
}

} // namespace k7t
