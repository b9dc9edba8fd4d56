#pragma once

// The print kinds: which window prints and which data the template reads.
enum class TBillType {
    btSXCH, btSXSK, btNotGetMoney, btDaySale, btMonthSale, btYearSale, btEmpSum, btKhSum, btBillLRSum, btSpLRSum,
    btBarCodeBySn, btSXTH, btCKJH, btCKTH, btLRCH, btLRTH, btSCRK, btSPRK, btSPCK, btKCPD, btCKDB, btViewStock,
    btInOutDetail, btInOutDetailByUnit, btInOutDetailByDept, btNotPayMoney
};
