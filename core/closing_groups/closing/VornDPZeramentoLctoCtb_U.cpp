/*
 * Collects the choices of the closing panel and hands them to one of two closing engines.
 * ValidarDado turns the parameters into typed fields and refuses a run that may not start;
 * ExecutarProcesso reads only those fields, so validation has to come first. The engine gets its
 * inputs through its public fields, writes to the message list of this screen and works inside the
 * transaction opened here.
 */
#include "core/closing_groups/closing/VornDPZeramentoLctoCtb_U.h"

#include "core/closing_groups/closing/MensagensZeramentoCtb.h"
#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaFuncional_U.h"
#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaNacional_U.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <memory>

namespace vorn {
namespace {

constexpr const char* kClasseDPZeramentoLctoCtb = "TVornDPZeramentoLctoCtb";

// The numbers in listaValores are what ValidarDado parses and the engine receives: 0, 1 or 2.
// Changing them changes which balance kinds are closed.
const fw::DeclaracaoProcesso kDeclDPZeramentoLctoCtb{
    .caption = "Zeramento dos Saldos Contábeis",
    .itens = {fw::ItemDataConsulta("pDataBase", "Data base"),
              {.alias = "pCodigoEmpresa",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              {.alias = "pComplHistCtb",
               .caption = "Complemento para Histórico",
               .hint = "Informe um complemento para o histórico contábil dos lançamentos de transferência",
               .tipo = fw::TipoItemParam::Texto},
              {.alias = "pTipoSaldoCtb",
               .caption = "Tipo Saldo",
               .hint = "Selecione o tipo do saldo contábil a calcular",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Societário=0;Fiscal=1;Fiscal/Societário=2"},
              {.alias = "pMoedaFuncional",
               .caption = "Moeda Funcional",
               .hint = "Informe se deseja efetuar o zeramento para moeda funcional",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\120 Zeramento",
               .caption = "Zeramento dos Saldos Contábeis",
               .ordem = 30}},
};

} // namespace

TVornDPZeramentoLctoCtb::TVornDPZeramentoLctoCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPZeramentoLctoCtb) {}

void TVornDPZeramentoLctoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FEmpresas = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    FDataBase = Param("pDataBase").TentarData().value_or(fw::Data());
    FComplHistCtb = fw::Trim(Param("pComplHistCtb").GetAsString());
    // Text that does not begin with a number, or is out of range, falls back to 0, the same value
    // as the panel's default.
    try {
        FTipoSaldoCtb = std::stoi(fw::Trim(Param("pTipoSaldoCtb").GetAsString()));
    } catch (const std::exception&) {
        FTipoSaldoCtb = 0;
    }
    FMoedaFuncional = fw::Trim(Param("pMoedaFuncional").GetAsString()) == "1";
    // A date that could not be read was stored as null above and is refused here, before the
    // engine compares it with the fiscal year.
    if (FDataBase.IsNull()) throw fw::EnParam("pDataBase", std::string(msg::kZeramentoDataBaseInvalida));
    // An active entry filter stops the run. The error is tied to the base date field although the
    // date itself is not at fault.
    if (fw::FiltroLctoCtbAtivo(GetSessao()))
        throw fw::EnParam("pDataBase", std::string(msg::VornSFiltroLctoCtbAtivoDesativar));
}

void TVornDPZeramentoLctoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The answer is a button index; only 0, "Sim", goes on.
    if (fw::nMessageDlg(std::string(msg::VornSExecutarZeramentoCtb), fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "ZeramentoLctoCtbConfirmar") != 0)
        return;
    try {
        // Declared before the engine and inside the try: on an exception the engine is destroyed
        // first, then the transaction is rolled back, and only then does the handler below run.
        fw::Transacao transacao(GetSessao().GetConexao());
        // Both engines share the base class, so the choice of currency is made once and the rest
        // of the method does not depend on it.
        std::unique_ptr<TVornZeramentoLctoCtbBase> engine;
        if (FMoedaFuncional)
            engine = std::make_unique<TVornZeramentoLctoCtbMoedaFuncional>(GetSessao());
        else
            engine = std::make_unique<TVornZeramentoLctoCtbMoedaNacional>(GetSessao());
        auto& zeramento = *engine;
        zeramento.FEmpresas = FEmpresas;
        zeramento.FCodigoEstab = FCodigoEstab;
        zeramento.FDataBase = FDataBase;
        zeramento.FComplHistCtb = FComplHistCtb;
        zeramento.FTipoSaldoCtb = FTipoSaldoCtb;
        // The list is lent, not handed over. It has to be set before Executar, which raises when
        // it is null.
        zeramento.FMsgTreeLista = &GetMsgTreeLista();
        zeramento.Executar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // Raised again so that the caller sees the run as failed; the prefix says that saving
        // failed and the rest is the text meant for users.
        throw fw::ENError(std::string(msg::kZeramentoProblemaGravar) + fw::TextoErroParaUsuario(e));
    }
}

static const fw::RegistrarClasse<TVornDPZeramentoLctoCtb> regDPZeramentoLctoCtb{
    kClasseDPZeramentoLctoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPZeramentoLctoCtb, kClasseDPZeramentoLctoCtb)};

} // namespace vorn
