#include "data/data_log.h"

namespace thermex::data {

void DataLog::APPENDCURDATA()
{
    ++DATANUM;
    if (DATANUM >= DATASIZE)
        DATANUM = DATASIZE - 1;
    DATA_LIST[DATANUM] = CURDATA;
}

} // namespace thermex::data
