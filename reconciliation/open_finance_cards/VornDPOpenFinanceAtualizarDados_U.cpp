/*
 * Refreshes the list of banks from the Open Finance service and then gives the establishments a
 * row for each newly listed bank. The process method just forwards to the static Atualizar, which
 * can be called with a session and a message control and needs no process object. The order
 * matters: the second step reads the bank table that the first one updates.
 */
#include "reconciliation/open_finance_cards/VornDPOpenFinanceAtualizarDados_U.h"

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarBancosPluggy_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <set>
#include <tuple>

namespace vorn {
namespace {

constexpr const char* kClasseDPOpenFinanceAtualizarDados = "TVornDPOpenFinanceAtualizarDados";

const fw::DeclaracaoProcesso kDeclDPOpenFinanceAtualizarDados{
    .caption = "Atualizar Dados",
    .menus = {{.caption = "Atualizar Dados", .controlaDireito = false, .criarMenu = false}},
};

} // namespace

TVornDPOpenFinanceAtualizarDados::TVornDPOpenFinanceAtualizarDados(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPOpenFinanceAtualizarDados) {}

void TVornDPOpenFinanceAtualizarDados::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    Atualizar(GetSessao(), ControleMensagem());
}

void TVornDPOpenFinanceAtualizarDados::Atualizar(fw::Sessao& sessao, fw::TnControleMensagem& mensagens) {
    auto api = TnOpenFinanceFuncoes::Requisicao(sessao, mensagens);
    // The token is requested for the office's own registration, so that has to be set first, and
    // both come before the bank request that uses this object.
    api.InscrFederal(api.Escritorio().cnpj).GerarToken();
    TVornOpenFinanceApiRequestAtualizarBancosPluggy(api, sessao.GetConexao()).Executar();
    OferecerBancosNovos(sessao.GetConexao());
}

// Pairs the banks that no establishment has with the establishments that already have some. With
// banks 1, 2 and 3 listed, 1 and 2 in use and two establishments, bank 3 is added twice and the
// result is 2. A bank held by even one establishment does not count as new. Without new banks it
// returns 0 before opening a transaction.
int TVornDPOpenFinanceAtualizarDados::OferecerBancosNovos(fw::Conexao& con) {
    auto novos = con.ExecuteQuery(
        "select CODIGOBANCO from OPENFINANCEBANCOSPLUGGY where CODIGOBANCO not in (select BANCOPLUGGY from "
        "OPENFINANCECADASTROEMPBCO group by BANCOPLUGGY)");
    if (novos->IsEmpty()) return 0;
    auto estabs = con.ExecuteQuery("select CODIGOEMPRESA,CODIGOESTAB from OPENFINANCECADASTROEMPBCO group by "
                                   "CODIGOEMPRESA,CODIGOESTAB");
    auto existentes =
        con.ExecuteQuery("select CODIGOEMPRESA,CODIGOESTAB,BANCOPLUGGY from OPENFINANCECADASTROEMPBCO ");
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> chaves;
    for (existentes->First(); !existentes->Eof(); existentes->Next())
        chaves.emplace(existentes->Field(0).AsInt64(), existentes->Field(1).AsInt64(),
                       existentes->Field(2).AsInt64());
    int inseridos = 0;
    fw::Transacao transacao(con);
    // The establishment cursor is rewound for each bank; otherwise it would still be at its end
    // when the second bank came round.
    for (novos->First(); !novos->Eof(); novos->Next())
        for (estabs->First(); !estabs->Eof(); estabs->Next()) {
            const auto chave = std::make_tuple(estabs->Field(0).AsInt64(), estabs->Field(1).AsInt64(),
                                               novos->Field(0).AsInt64());
            // Inserting into the set is both the test and the record, so a bank code that came
            // twice in the list would still give an establishment one row.
            if (!chaves.insert(chave).second) continue;
            // The two closing zeros are the starting state of the row, one bound as a number and
            // the other as text.
            con.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasBancos(),
                              {estabs->Field(0), estabs->Field(1), novos->Field(0), fw::Variant(0),
                               fw::Variant(std::string("0"))});
            ++inseridos;
        }
    transacao.Confirmar();
    return inseridos;
}

static const fw::RegistrarClasse<TVornDPOpenFinanceAtualizarDados> regDPOpenFinanceAtualizarDados{
    kClasseDPOpenFinanceAtualizarDados, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPOpenFinanceAtualizarDados, kClasseDPOpenFinanceAtualizarDados)};

} // namespace vorn
