/*
 * Undoes year-end closings on one base date, for the chosen companies and establishments, in the
 * national or the functional currency. The parameters are first turned into fields, which the rest
 * of the run reads; then the user confirms, the companies are taken for this run, and each is
 * handled once per balance kind. Each kind runs its checks and its deletion in a transaction
 * inside the run's outer one, so a company that is refused or fails is reported under its own
 * message node while the others go on. FEmpItem and FTipoSaldoCtb hold the current company and
 * kind, and must be set before the methods that report or build conditions.
 */
#include "core/closing_groups/closing/VornDPCancelaZeramentoCtb_U.h"

#include "core/closing_groups/closing/MensagensZeramentoCtb.h"
#include "core/closing_groups/closing/VornZeramentoLctoCtbBase_U.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPCancelaZeramentoCtb = "TVornDPCancelaZeramentoCtb";
constexpr const char* kClasseStatusExercCancelaZeramento = "TVornDMSTatusExercSocialCTB";

// The aliases are the keys ValidarDado reads, so renaming one means changing both places. The
// company is not marked as required because an empty selection has a meaning: every company the
// user may see.
const fw::DeclaracaoProcesso kDeclDPCancelaZeramentoCtb{
    .caption = "Cancelar Zeramento dos Saldos Contábeis",
    .itens = {{.alias = "pDataBase",
               .caption = "Data Base",
               .hint = "Informe a data de zeramento que deve ser cancelado",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true},
              {.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOEMPRESA"},
              {.alias = "pCodigoEstab",
               .hint = "Informe as filiais para filtro no cancelamento do zeramento",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB"},
              {.alias = "pTipoSaldoCtb",
               .caption = "Tipo Saldo",
               .hint = "Selecione o tipo do saldo contábil a calcular",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Societário=0;Fiscal=1;Fiscal/Societário=2"},
              {.alias = "pMoedaFuncional",
               .caption = "Moeda Funcional",
               .hint = "Informe se deseja cancelar o zeramento para moeda funcional",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\120 Zeramento",
               .caption = "Cancelar Zeramento dos Saldos Contábeis",
               .ordem = 40}},
};

// Whatever is not "0" reads as Fiscal, the same split Condicoes makes between LS and LF; keep the
// two in step.
std::string NomeTipoSaldoCancelaZeramento(const std::string& tipo) {
    return tipo == "0" ? "Societário" : "Fiscal";
}

} // namespace

TVornDPCancelaZeramentoCtb::TVornDPCancelaZeramentoCtb(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPCancelaZeramentoCtb) {}

void TVornDPCancelaZeramentoCtb::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    // An unreadable date becomes a null one here, so that the check below can refuse it against
    // its own parameter.
    FDataBase = Param("pDataBase").TentarData().value_or(fw::Data());
    FMoedaFuncional = fw::Trim(Param("pMoedaFuncional").GetAsString()) == "1";
    try {
        // An empty or non-numeric text makes stoi throw, and the kind falls back to 0, Societário,
        // which is also the declared default.
        FTipoSaldoPedido = std::stoi(fw::Trim(Param("pTipoSaldoCtb").GetAsString()));
    } catch (const std::exception&) {
        FTipoSaldoPedido = 0;
    }
    if (FDataBase.IsNull()) throw fw::EnParam("pDataBase", std::string(msg::kZeramentoDataBaseInvalida));
    // Both selections become conditions: a text outside their grammar stops here.
    try {
        // The returned condition is dropped on purpose: the call is made for its exception, which
        // is then raised again tied to the parameter at fault.
        fw::FilterInterval("CODIGOEMPRESA", FCodigoEmpresa);
    } catch (const std::exception& e) {
        throw fw::EnParam("pCodigoEmpresa", e.what());
    }
    try {
        fw::FilterInterval("CODIGOESTAB", FCodigoEstab);
    } catch (const std::exception& e) {
        throw fw::EnParam("pCodigoEstab", e.what());
    }
}

void TVornDPCancelaZeramentoCtb::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // The answer is the button's index, so 0 is "Sim"; with another answer the run ends before
    // companies are read or taken.
    if (fw::nMessageDlg(std::string(msg::kCancelaZeramentoConfirmar), fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "CancelaZeramentoCtbConfirmar") != 0)
        return;
    const auto empresas = LerEmpresas();
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<int>(empresas.size()), std::string(kDeclDPCancelaZeramentoCtb.caption));
    // Another run of this process on one of these companies refuses this one before anything is written.
    for (const auto& empresa : empresas)
        TomarEmpresaDaExecucao(empresa.Codigo);
    // Encloses all companies. CancelarTipoSaldo turns ordinary failures into messages, so one
    // company's error does not keep the rest from being confirmed; an unanswered question does
    // leave this method unconfirmed.
    fw::Transacao transacao(GetSessao().GetConexao());
    for (const auto& empresa : empresas) {
        CancelarEmpresa(empresa);
        progresso.Avancar(1, empresa.Nome);
    }
    transacao.Confirmar();
}

// A chosen company the user may not see stops the run before anything; with no choice, every company the
// user may see.
std::vector<TVornDPCancelaZeramentoCtb::TEmpresaCancelamento> TVornDPCancelaZeramentoCtb::LerEmpresas() {
    auto& sessao = GetSessao();
    std::string sql = "select CODIGOEMPRESA, NOMEEMPRESA from EMPRESA";
    if (!FCodigoEmpresa.empty()) {
        fw::ExigirEmpresas(sessao, fw::LerEmpresas(FCodigoEmpresa));
        sql += " where " + fw::FilterInterval("CODIGOEMPRESA", FCodigoEmpresa);
    }
    const auto rs = fw::ExecutarSQL(sessao.GetConexao(), sql + " order by CODIGOEMPRESA");
    std::vector<TEmpresaCancelamento> empresas;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto codigo = rs->FieldByName("CODIGOEMPRESA").AsInt64();
        // Matters when no company was chosen: those outside the user's rights are skipped
        // silently, whereas a chosen one was already refused above.
        if (!sessao.EmpresaPermitida(codigo)) continue;
        const auto& nome = rs->FieldByName("NOMEEMPRESA");
        empresas.push_back({static_cast<int>(codigo), nome.IsNull() ? std::string() : nome.AsString()});
    }
    return empresas;
}

// Hangs the message under the current company's node, and an error also marks that node as failed.
// CancelarEmpresa must have set FEmpItem first.
int TVornDPCancelaZeramentoCtb::MsgEmpresa(fw::TipoMensagem tipo, std::string texto) {
    const int no = MsgTree(tipo, std::move(texto), FEmpItem);
    if (tipo == fw::TipoMensagem::Erro) GetMsgTreeLista().MarcarFalha(FEmpItem);
    return no;
}

void TVornDPCancelaZeramentoCtb::CancelarEmpresa(const TEmpresaCancelamento& empresa) {
    FEmpItem =
        MsgTree(fw::TipoMensagem::Sucesso, fmt::format("Empresa: {:04} - {}", empresa.Codigo, empresa.Nome));
    auto& ifrs = fw::ControleOpcaoIFRS(GetSessao());
    ifrs.SetCodigoEmpresa(empresa.Codigo);
    // The option counts only from its own date: if it is dated one day after the base date, the
    // company is treated here as not opting and its entries are not told apart by kind.
    const bool optante = ifrs.GetEhOptanteIFRS() && ifrs.GetDATAOPCAO() <= FDataBase;
    // The closing's own function splits the requested kind, so that cancelling follows the same
    // division as closing.
    for (const auto& tipo : TVornZeramentoLctoCtbBase::TiposSaldoEmpresa(optante, FTipoSaldoPedido)) {
        if (Cancelado()) return;
        FTipoSaldoCtb = tipo;
        // A refusal or failure ends this company, leaving its remaining kinds untried; finding
        // nothing to cancel returns true and goes on.
        if (!CancelarTipoSaldo(empresa.Codigo, optante)) return;
    }
}

bool TVornDPCancelaZeramentoCtb::CancelarTipoSaldo(int empresa, bool optanteIFRS) {
    auto& con = GetSessao().GetConexao();
    try {
        // Opened before the checks because ChecarEmpresa also cancels the period's closing.
        // Leaving without Confirmar must cover that step together with the deletion.
        fw::Transacao sp(con);
        const auto recusa = ChecarEmpresa(empresa, optanteIFRS);
        if (!recusa.empty()) {
            MsgEmpresa(fw::TipoMensagem::Erro, recusa);
            return false;
        }
        FQtdRegCancelados =
            FMoedaFuncional ? ExcluirMoeda(empresa, optanteIFRS) : ExcluirLctos(empresa, optanteIFRS);
        sp.Confirmar();
        // Reported only after the inner transaction is confirmed, so a deletion that failed is not
        // announced as done.
        Relatar(FQtdRegCancelados, optanteIFRS);
        return true;
    } catch (const fw::EPerguntaSemResposta&) {
        // A question about the closing's entries goes to whoever can answer it.
        throw;
    } catch (const std::exception& e) {
        MsgEmpresa(fw::TipoMensagem::Erro, std::string(msg::kCancelaZeramentoErro) + e.what());
        return false;
    }
}

// Returns the reason for refusal, or an empty text to go on. It is more than a check: for an IFRS
// company it also cancels the closing of the period, so call it only inside the transaction that
// deletes the entries.
std::string TVornDPCancelaZeramentoCtb::ChecarEmpresa(int empresa, bool optanteIFRS) {
    // The base date is both ends of the interval, so the user's posting period is tested for that
    // single day.
    const auto periodo = fw::VerificarPeriodoUsuario(empresa, FDataBase, FDataBase);
    if (!periodo.empty()) return periodo;
    if (!optanteIFRS) return {};
    auto& controle = fw::ControleExercicioSocialCtb();
    // Company and date must both be set before the situation is read, since the control answers
    // for the ones it holds.
    controle.SetCodigoEmpresa(empresa);
    controle.SetData(FDataBase);
    const int situacao = controle.GetSituacaoExercicio();
    fw::AtualizarDM(kClasseStatusExercCancelaZeramento);
    if (situacao == 3 || situacao == 4) return std::string(msg::kCancelaZeramentoPeriodoFechado);
    try {
        controle.CancelarZeramentoPeriodo(FDataBase, GetSessao().GetUsuario().codigo);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// Builds the tail of a where clause and appends its value to valores. Callers join it directly
// after their own conditions, with company and date already in the list, so the kind comes third,
// matching the order of the placeholders. The alias goes into the SQL as text, so pass fixed names
// only.
std::string TVornDPCancelaZeramentoCtb::Condicoes(const std::string& alias, bool optanteIFRS,
                                                  fw::Valores& valores) const {
    std::string condicao =
        fw::FilterInterval(alias + ".CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true);
    if (optanteIFRS) {
        // Kind "0" selects LN and LS, kind "1" selects LN and LF. LN rows therefore go with
        // whichever kind runs first. Without the IFRS option there is no test of kind, and all
        // closings of the date match.
        condicao += fmt::format(" and {}.TIPOLANCAMENTO in ('LN', :pTipoLancamento)", alias);
        valores.emplace_back(FTipoSaldoCtb == "0" ? "LS" : "LF");
    }
    return condicao;
}

// The closing's entries go as a set, with their lines and links, in one statement per table, once the delete
// service's checks pass over all of them (a refusal fails the company's cancellation alone).
std::int64_t TVornDPCancelaZeramentoCtb::ExcluirLctos(int empresa, bool optanteIFRS) {
    auto& sessao = GetSessao();
    fw::Valores valores{fw::Variant(empresa), fw::Variant(FDataBase)};
    const auto consulta =
        "select L.CODIGOEMPRESA, L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOEMPRESA = :pCodigoEmpresa and "
        "L.DATALCTOCTB = :pDataBase and L.CODIGOORIGLCTOCTB = 'ZZ'" +
        Condicoes("L", optanteIFRS, valores);
    TConjuntoChavesLctoCtb chaves{sessao.GetConexao()};
    chaves.AcrescentarConsulta(consulta, valores);
    // With no entries the delete service is not called, and the zero becomes the warning in
    // Relatar.
    if (chaves.Quantidade() == 0) return 0;
    TnServicoLctoCtbExcluido excluidos{sessao};
    TnServicoExclusaoLctoCtb servico{sessao, excluidos};
    return servico.ExcluirConjunto(chaves);
}

std::int64_t TVornDPCancelaZeramentoCtb::ExcluirMoeda(int empresa, bool optanteIFRS) {
    // The rows are deleted directly here, without the entries' delete service, so the right to the
    // company is demanded first.
    GetSessao().ExigirEmpresa(empresa);
    fw::Valores valores{fw::Variant(empresa), fw::Variant(FDataBase)};
    // The delete gives the table no alias, so its own name is passed to Condicoes as the
    // qualifier.
    const auto sql =
        "delete from ZERAMENTOCTBMOEDA where CODIGOEMPRESA = :pCodigoEmpresa and DATAZERAMENTO = "
        ":pDataBase" +
        Condicoes("ZERAMENTOCTBMOEDA", optanteIFRS, valores);
    return GetSessao().GetConexao().ExecuteDirect(sql, valores);
}

void TVornDPCancelaZeramentoCtb::Relatar(std::int64_t quantidade, bool optanteIFRS) {
    const auto nome = NomeTipoSaldoCancelaZeramento(FTipoSaldoCtb);
    if (quantidade == 0) {
        MsgEmpresa(fw::TipoMensagem::Aviso, std::string(msg::kCancelaZeramentoNadaEncontrado) + nome);
        return;
    }
    // An IFRS company gets two messages, first the period with its kind and then the count; other
    // companies get the count alone.
    if (optanteIFRS)
        MsgEmpresa(fw::TipoMensagem::Sucesso,
                   fmt::format("Cancelado Zeramento do Período IFRS. Tipo Saldo: {}.", nome));
    MsgEmpresa(fw::TipoMensagem::Sucesso,
               fmt::format("Foram cancelados {} lançamentos de zeramento.", quantidade));
}

// Must stay below the declaration: statics of one unit are built from top to bottom, and the
// actions are derived from it here.
static const fw::RegistrarClasse<TVornDPCancelaZeramentoCtb> regDPCancelaZeramentoCtb{
    kClasseDPCancelaZeramentoCtb, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPCancelaZeramentoCtb, kClasseDPCancelaZeramentoCtb)};

} // namespace vorn
