/*
 * Collects the column codes that the questionnaires' layouts read and inserts into
 * CONFIGIBGECOLUNAS those it lacks. The codes come from walking each generator's layout, so a
 * column added to a layout reaches the table the next time the reference data is filled.
 */
#include "core/surveys_cosif/VariaveisPesquisaIBGE.h"

#include "core/surveys_cosif/VornPesquisaIBGEInterfaces_U.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DadosReferencia.h"

#include <fmt/format.h>

#include <set>

namespace vorn {

std::vector<VariavelPesquisaIBGE> VariaveisPesquisaIBGE() {
    std::vector<VariavelPesquisaIBGE> r;
    for (int tipo = 1; tipo <= 6; ++tipo) {
        const auto pesquisa = ICtbPesquisaIBGEFactory::Criar(tipo);
        // Made anew for each type: a code repeated within one survey is listed once, but the same
        // code in two surveys gives two entries.
        std::set<std::string> vistos;
        const auto adicionar = [&](const std::string& codigo) {
            if (codigo.empty() || !vistos.insert(codigo).second) return;
            r.push_back(
                {tipo, codigo, fmt::format("Questionário {} - variável {}", pesquisa->Nome(), codigo)});
        };
        for (const auto& campo : pesquisa->Layout()) {
            if (campo.fonte == FonteCampoPesquisaIBGE::Coluna) adicionar(campo.chaves[0]);
            // Operands of a calculation need values of their own even if no field writes them
            // directly. Unused operands are empty and are skipped by `adicionar`.
            if (campo.fonte == FonteCampoPesquisaIBGE::Calculado)
                for (std::size_t i = 0; i < 3; ++i)
                    adicionar(campo.chaves[i]);
        }
    }
    return r;
}

int PreencherVariaveisPesquisaIBGE(fw::Conexao& con) {
    const fw::TnDMSQLDataSet sql(con);
    int incluidas = 0;
    for (const auto& v : VariaveisPesquisaIBGE()) {
        // The test uses code and type together, so a second run inserts nothing and descriptions
        // edited in the table survive.
        if (sql.PegarTemRegistro("CONFIGIBGECOLUNAS", "CODIGOCOLUNAIBGE",
                                 "CODIGOCOLUNAIBGE = :pCodigo AND TIPOPESQUISA = :pTipo",
                                 {fw::Variant(v.codigo), fw::Variant(v.tipoPesquisa)}))
            continue;
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO CONFIGIBGECOLUNAS (CODIGOCOLUNAIBGE, TIPOPESQUISA, "
                              "DESCRICAOCOLUNAIBGE, TOPICO) VALUES (:pCodigo, :pTipo, :pDescricao, :pTopico)",
                              {fw::Variant(v.codigo), fw::Variant(v.tipoPesquisa), fw::Variant(v.descricao),
                               fw::Variant("Valores anuais")});
        ++incluidas;
    }
    return incluidas;
}

static const fw::RegistrarDadosReferencia regVariaveisPesquisaIBGE{
    "Variáveis das pesquisas IBGE", [](fw::Conexao& con) { PreencherVariaveisPesquisaIBGE(con); }};

} // namespace vorn
