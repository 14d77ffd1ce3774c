/*
 * Supplies the lists that let the new-year process delete, unlink or renumber rows along with the
 * journal entries they name. The full list is fixed in code, and a second function narrows it to
 * what the connected database has.
 */
#include "core/closing_groups/new_year/ReferenciasLctoCtb.h"

#include "framework/db/Esquema.h"

namespace vorn {

const std::vector<ReferenciaLctoCtb>& TodasReferenciasLctoCtb() {
    // A table with two links appears once per key column, each with its own company column, as
    // LCTOCTBRELACLCDPR does. The rows marked false are kept, with the key cleared, when their
    // entry is deleted.
    static const std::vector<ReferenciaLctoCtb> referencias{
        {"CONCBANCLCTO", "CODIGOEMPRESA", "CHAVELCTOCTB", false},
        {"CONCBANCLCTOBANC", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"LCTOATIVDIFERENC", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"LCTOCTBEXTEMP", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"LCTOCTBPARTICIPANTE", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"LCTOCTBQ100", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"LCTOCTBRELACLCDPR", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"LCTOCTBRELACLCDPR", "CODIGOEMPRESADET", "CHAVELCTOCTBDET"},
        {"LCTOGER", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"NFEIMPORTADALCDPR", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"OPENFINANCECONCCARLCTORELAC", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"OPENFINANCECONCCARTAOLCTO", "CODIGOEMPRESA", "CHAVELCTOCTB", false},
        {"OPENFINANCEINVESTIMENTO", "CODIGOEMPRESA", "CHAVELCTOCTB", false},
        {"OPENFINANCEINVESTIMENTORELAC", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"PAGTOPARCELAEMPRESTIMOCTB", "CODIGOEMPRESA", "CHAVELCTOCTB"},
        {"RELACLCTOCTBIFRS", "CODIGOEMPRESA", "CHAVELCTOCTBFIS"},
        {"RELACLCTOCTBIFRS", "CODIGOEMPRESA", "CHAVELCTOCTBSOC"},
    };
    return referencias;
}

// Returns a copy in the same order, which lets the renumbering append LCTOCTB to its own list
// without altering the shared one.
std::vector<ReferenciaLctoCtb> ReferenciasLctoCtb(fw::Conexao& con) {
    std::vector<ReferenciaLctoCtb> r;
    for (const auto& ref : TodasReferenciasLctoCtb())
        if (fw::ColunaExisteNoBanco(con, ref.tabela, ref.colunaChave)) r.push_back(ref);
    return r;
}

// Keys in these tables keep the number the entry had, so they are left out of the reference list
// above.
const std::vector<std::string>& TabelasHistoricoLctoCtb() {
    static const std::vector<std::string> tabelas{"LCTOATIVDIFERENCEXCL", "LCTOCTBEXCLUIDO",
                                                  "LCTOGEREXCLUIDO"};
    return tabelas;
}

} // namespace vorn
