#pragma once
// The operation log: a record of what a process did (module, description, text and the rows it touched),
// written to LOGOPERACAO in the caller's transaction.

#include <memory>
#include <string>

namespace fw {

class Sessao;
class TnClientDataSet;

struct TnDatasetRegLog {
    std::string modulo;
    std::string descricao;
    std::string texto;
    // The rows the operation touched, kept as a JSON snapshot; none when null.
    std::shared_ptr<TnClientDataSet> linhas;
};

// Writes the record with the session's user and the current date and time; answers its id.
std::int64_t LogDB(Sessao& sessao, const TnDatasetRegLog& registro);

} // namespace fw
