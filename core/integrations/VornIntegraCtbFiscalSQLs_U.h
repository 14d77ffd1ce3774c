#pragma once
// The statements of the "Demais Documentos (F100/F525)" integration; every value is a bound parameter.

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornIntegraCtbFiscalSQLs {
public:
    // The period's entries whose credit account is configured for the kind, joined to the account's product,
    // in (credit account, date, key) order: read once, as one query.
    static std::string GetSQLLancamentoContabilF100F525();
    static std::string GetSQLDeleteF100F525();
    // The rows' table and its columns, in the order a row's values come.
    static constexpr const char* kTabelaF100F525 = "EFDF100DEMAISDOC";
    static const std::vector<std::string_view>& ColunasF100F525();
    static std::string GetSQLProximaSequencia();
};

} // namespace vorn
