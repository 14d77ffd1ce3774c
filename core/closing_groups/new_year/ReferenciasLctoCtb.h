#pragma once
// The rows of other tables that name a journal entry by its company and key. Whatever changes or removes
// entry keys in bulk follows them here, so that no row is left pointing at another entry or at none. A
// table added later that names an entry is added to the list (a test compares it with the schema).

#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

struct ReferenciaLctoCtb {
    std::string tabela;
    std::string colunaEmpresa;
    std::string colunaChave;
    // The row goes with its entry; otherwise (a bank or card line that lives on its own) only its key
    // column is cleared.
    bool excluirComLcto = true;
};

// Every reference, in table order.
const std::vector<ReferenciaLctoCtb>& TodasReferenciasLctoCtb();
// Those whose table the database has (a module that is not installed leaves its tables out).
std::vector<ReferenciaLctoCtb> ReferenciasLctoCtb(fw::Conexao& con);

// Tables that keep an entry's key as history, not as a reference: the deleted-entry logs.
const std::vector<std::string>& TabelasHistoricoLctoCtb();

} // namespace vorn
