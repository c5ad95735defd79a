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
#include "screens/reports/UserApStatus.h"

namespace k7t {

ScreenCatalog programScreens()
{
    using Kind = ScreenEntry::Kind;
    ScreenCatalog screens;
    screens.insert("Form3", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new ComplaintScreen(app, nav); }});
    screens.insert("Form4", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new OpenComplaintBoard(app, nav); }});
    screens.insert("Form6", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new NocPerformanceReport(app); }});
    screens.insert("Form8", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new FaultScreen(app, nav); }});
    screens.insert("Form7", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new EngineerRegister(app); }});
    screens.insert("Form1", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new CustomerScreen(app); }});
    screens.insert("Form17", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new InnerVlanScreen(app); }});
    screens.insert("Form18", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new VoiceIpScreen(app); }});
    screens.insert("Form9", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new OnuConfigScreen(app); }});
    screens.insert("Form15", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new UserApStatus(app); }});
    screens.insert("Form5", {Kind::Child, [](AppContext& app, Navigator& nav) -> QWidget* { return new SlaScreen(app, nav); }});
    screens.insert("availabilityScreen", {Kind::Child, [](AppContext& app, Navigator&) -> QWidget* { return new AvailabilityScreen(app); }});
    screens.insert("Form10", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new CircleContactRegister(app); }});
    screens.insert("Form11", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new SsaContactRegister(app); }});
    screens.insert("Form12", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new EquipmentRegister(app); }});
    screens.insert("Form14", {Kind::Separate, [](AppContext& app, Navigator&) -> QWidget* { return new PasswordScreen(app); }});
    return screens;
}

} // namespace k7t
