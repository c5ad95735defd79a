/*
 * Names the operator at this workstation's MAC address; with none found, the last name found (at
 * first empty) is returned.
 */
#include "screens/faults/WorkstationOperator.h"

#include "core/AppContext.h"
#include "screens/faults/FaultRecords.h"

namespace k7t {

QString WorkstationOperator::name()
{
    if (const auto found = fault::operatorAt(db_, app_.workstation().MACAddressWMI())) found_ = *found;
    return found_;
}

} // namespace k7t
