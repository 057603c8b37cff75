#include "data/data_log.h"

namespace thermex::data {

DATA_T CURDATA;
DATA_T DATA_LIST[DATASIZE + 1];
int32_t DATANUM = 0;
bool PELTIERM = true;

void APPENDCURDATA()
{
    ++DATANUM;
    if (DATANUM >= DATASIZE)
        DATANUM = DATASIZE - 1;
    DATA_LIST[DATANUM] = CURDATA;
}

void RESETDATALOG()
{
    CURDATA = DATA_T{};
    for (DATA_T &record : DATA_LIST)
        record = DATA_T{};
    DATANUM = 0;
    PELTIERM = true;
}

} // namespace thermex::data
