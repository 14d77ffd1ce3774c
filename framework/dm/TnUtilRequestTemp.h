#pragma once
// A whole dataset kept in the database between the steps of a request (a wizard, a web flow) under a 64-bit
// number: table REQUESTTEMP, one row per dataset, its rows as the JSON snapshot of ArquivosCDS. Every write
// runs in its own transaction level on the caller's connection: a savepoint inside the caller's transaction,
// so the caller's rollback undoes it too.

#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"

#include <cstdint>
#include <memory>

namespace fw {

class TnUtilRequestTemp {
public:
    explicit TnUtilRequestTemp(Conexao& con) : con_(con) {}

    // Stores a copy of the visible rows and answers its number (from sequence SEQ_REQUESTTEMP).
    std::int64_t SaveTempData(TnClientDataSet& ds);
    // Replaces the copy; raises ENError naming a number that holds none.
    void UpdateTempData(std::int64_t id, TnClientDataSet& ds);
    // A new dataset with the stored fields and rows; an inactive one when the number holds none.
    std::unique_ptr<TnClientDataSet> GetTempDataCDS(std::int64_t id);
    // Nothing happens for a number that holds none.
    void DeleteTempData(std::int64_t id);
    // Removes what was last written before `limite`: the data of flows left unfinished. Answers how many.
    std::int64_t ExcluirExpirados(DataHora limite);

private:
    Conexao& con_;
};

} // namespace fw
