/*
 * Starts a quarter object on the first day of the current quarter: on 15 May that is 1 April.
 */
#include "TransferQuartal.h"

#include "runtime/Clock.h"
#include "text/DateUtils.h"

namespace korvanta {

TTransferQuartal::TTransferQuartal(QObject* AOwner)
    : TStreamableClass(AOwner), FQuartal(GetFirstDayOfQuartal(ToDateTime(Clock().Now()))),
      FTransferDerudi(new TTransferDerudi(this)), FDBPatienten(new TDBPatienten(this)) {}

} // namespace korvanta
