/*
 * Runs a confirmed bulk deletion of statement lines and offers it as two registered processes that
 * share one implementation. The panel declaration holds the filters; ValidarDado checks them, and
 * ExecutarProcesso asks for confirmation, reads them again, deletes inside one transaction and
 * then refreshes the screens. The deletion itself belongs to TVornLimpezaLctoBanc, run once for
 * each kind of movement chosen. The work area's class adds only its own declaration, a copy with
 * another menu entry.
 */
#include "reconciliation/statement_engine/VornDPLimpezaLctoBanc_U.h"

#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"

#include <fmt/format.h>

#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseDPLimpezaLctoBanc = "TVornDPLimpezaLctoBanc";
constexpr const char* kCaptionDPLimpezaLctoBanc = "Limpar Lançamentos Bancários/Cartão Crédito/Investimento";

// The numbers in listaValores are read back and cast to enums further down, so the two must agree.
// The default 0 is none of the listed choices. pTipoLancamento depends on pTipoExclusao: with that
// list blank or 1 ticked it is enabled and required, and with only 2 ticked it is cleared, a blank
// being read later as 0.
const fw::DeclaracaoProcesso kDeclDPLimpezaLctoBanc{
    .caption = "Limpar Lançamentos Bancários/Cartão Crédito/Investimentos",
    .itens =
        {{.alias = "pCodigoEmpresa",
          .tipo = fw::TipoItemParam::Inteiro,
          .dicionario = "CODIGOEMPRESA",
          .requerido = true,
          .visivel = false},
         {.alias = "pDataInicial",
          .caption = "Data Inicial",
          .hint = "Informe a data inicial para filtro dos lançamentos bancários",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pDataFinal",
          .caption = "Data Final",
          .hint = "Informe a data final para filtro dos lançamentos bancários",
          .tipo = fw::TipoItemParam::Data,
          .dicionario = "DICDATA",
          .requerido = true},
         {.alias = "pTipoMovimento",
          .caption = "Tipo Movimento",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .requerido = true,
          .listaValores = "Extrato Bancário=1;Cartão de Crédito=2;Investimentos=3;Todos=4"},
         {.alias = "pTipoExclusao",
          .caption = "Situação Lançamentos Bancários",
          .hint = "Selecione a situação do lançamento bancário para excluir",
          .tipo = fw::TipoItemParam::CheckList,
          .padrao = "0",
          .listaValores = "Conciliados=1;Não Conciliados=2"},
         {.alias = "pTipoLancamento",
          .caption = "Lançamentos Contábeis",
          .hint = "Informe se é ou não para manter a conciliação com os lançamentos contábeis",
          .tipo = fw::TipoItemParam::Combo,
          .padrao = "0",
          .regras = {.habilitado = "OR([ VAZIO( PTIPOEXCLUSAO), CHECKLISTBOXCONTAINS( PTIPOEXCLUSAO, 1) ])",
                     .requerido = "OR([ VAZIO( PTIPOEXCLUSAO), CHECKLISTBOXCONTAINS( PTIPOEXCLUSAO, 1) ])",
                     .limpar =
                         "AND([ NOT(VAZIO( PTIPOEXCLUSAO)), NOT(CHECKLISTBOXCONTAINS( PTIPOEXCLUSAO, 1)) ])"},
          .listaValores = "Manter Conciliados=1;Desmarcar Conciliados=2"},
         {.alias = "pContaCtb",
          .hint = "Informe as contas contábeis para filtro dos lançamentos bancários",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CONTACTB"},
         {.alias = "pCodigoEstab",
          .hint = "Informe as filiais para filtro dos lançamentos bancários",
          .tipo = fw::TipoItemParam::Inclusao,
          .dicionario = "CODIGOESTAB"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = kCaptionDPLimpezaLctoBanc,
               .ordem = 50}},
};

constexpr const char* kClasseDPLimpezaLctoBancAreaTrabalho = "TVornDPLimpezaLctoBancAreaTrabalho";

// The work area's twin: the same panel, its own menu entry under the clean-up's action.
fw::DeclaracaoProcesso DeclaracaoDPLimpezaLctoBancAreaTrabalho() {
    // Working on a copy means that a filter or rule added to the original panel reaches this one
    // too; only the menu list is replaced, as a whole.
    auto d = kDeclDPLimpezaLctoBanc;
    d.menus = {{.categoria = "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\40 Facilitadores",
                .caption = "Limpar Lançamentos",
                .ordem = 40,
                .acaoPai = "actTVornDPLimpezaLctoBanc",
                .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoBancaria"}};
    return d;
}

// Has to stay below kDeclDPLimpezaLctoBanc: objects of one source are built in the order of their
// definitions, and the copy needs a finished original.
const fw::DeclaracaoProcesso kDeclDPLimpezaLctoBancAreaTrabalho = DeclaracaoDPLimpezaLctoBancAreaTrabalho();

namespace m = msg_conferencia;

// A panel number; 0 when blank or not a whole number.
int NumeroDPLimpezaLctoBanc(fw::TnDMPowerParam& p, const char* alias) {
    const auto texto = fw::Trim(p.Param(alias).GetAsString());
    try {
        std::size_t lidos = 0;
        const auto n = std::stoi(texto, &lidos);
        // stoi stops at the first character it can't use, so the count it read is compared with
        // the length: "12" gives 12, while "12a" reads two of three characters and gives 0.
        return lidos == texto.size() ? n : 0;
    } catch (const std::exception&) {
        // Blank text and numbers too large for an int make stoi throw and end here. A negative
        // number doesn't, so callers must still test the range.
        return 0;
    }
}

// True only for "Sim".
bool ConfirmarDPLimpezaLctoBanc() {
    // The answer is compared by its position in the button list, so "Sim" has to stay first.
    return fw::nMessageDlg(std::string(m::kLimpezaAtencao) + "\r\n" + m::kLimpezaDesejaExcluir,
                           fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "LimpezaLctoBancConfirmar") == 0;
}

struct PeriodoDPLimpezaLctoBanc {
    fw::Data inicio;
    fw::Data fim;
};

// Both dates, in order and inside the user's posting window.
PeriodoDPLimpezaLctoBanc ConferirPeriodoDPLimpezaLctoBanc(fw::TnDMPowerParam& p, int empresa) {
    // A date can be missing in two ways, no value at all or a null date, and both are refused
    // before anything dereferences it. Each exception names the field it concerns.
    const auto inicio = p.Param("pDataInicial").TentarData();
    if (!inicio || inicio->IsNull()) throw fw::EnParam("pDataInicial", m::kLimpezaDataInicialInvalida);
    const auto fim = p.Param("pDataFinal").TentarData();
    if (!fim || fim->IsNull()) throw fw::EnParam("pDataFinal", m::kLimpezaDataFinalInvalida);
    // Equal dates pass, so a single day is a valid period.
    if (*inicio > *fim) throw fw::EnParam("pDataInicial", m::kLimpezaPeriodoInvalido);
    // The check answers with the text of its refusal; a blank answer means the period is accepted.
    if (const auto recusa = fw::VerificarPeriodoUsuario(empresa, *inicio, *fim); !fw::Trim(recusa).empty())
        throw fw::EnParam("pDataInicial", recusa);
    return {*inicio, *fim};
}

// The screens showing what the run deletes or changes.
std::vector<std::string> ClassesAtualizarDPLimpezaLctoBanc(TnTipoMovimento tipo) {
    switch (tipo) {
    case TnTipoMovimento::ExtratoBancario:
        return {"TVornDMConcBancLcto", "TVornDCConcBancLcto"};
    case TnTipoMovimento::CartaoCredito:
        return {"TVornDMOpenFinanceConcCartaoLcto", "TVornDCOpenFinanceConcCartaoLcto"};
    case TnTipoMovimento::Investimento:
        return {"TVornDMOpenFinanceInvestimento", "TVornDCOpenFinanceInvestimento"};
    }
    // Reached only by a value outside the three kinds, which then refreshes no statement screen.
    return {};
}

} // namespace

TVornDPLimpezaLctoBanc::TVornDPLimpezaLctoBanc(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPLimpezaLctoBanc) {}

// Lets a derived process bring its own declaration while keeping the validation and execution of
// this class.
TVornDPLimpezaLctoBanc::TVornDPLimpezaLctoBanc(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(s, declaracao) {}

TVornDPLimpezaLctoBancAreaTrabalho::TVornDPLimpezaLctoBancAreaTrabalho(fw::Sessao& s)
    : TVornDPLimpezaLctoBanc(s, kDeclDPLimpezaLctoBancAreaTrabalho) {}

// The checks go from the company to the period because the period check needs a valid company
// number. The movement type is refused when TiposDaLimpeza finds no kind for it.
void TVornDPLimpezaLctoBanc::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const int empresa = NumeroDPLimpezaLctoBanc(*this, "pCodigoEmpresa");
    if (empresa <= 0) throw fw::EnParam("pCodigoEmpresa", "Empresa inválida!");
    GetSessao().ExigirEmpresa(empresa);
    ConferirPeriodoDPLimpezaLctoBanc(*this, empresa);
    if (TiposDaLimpeza(static_cast<TnTipoMovimentoLimpeza>(NumeroDPLimpezaLctoBanc(*this, "pTipoMovimento")))
            .empty())
        throw fw::EnParam("pTipoMovimento", m::kLimpezaTipoMovimento);
}

ParametrosLimpezaLctoBanc TVornDPLimpezaLctoBanc::LerParametros() {
    const int empresa = NumeroDPLimpezaLctoBanc(*this, "pCodigoEmpresa");
    // The period is checked again here, not just read, so the dates handed to the deletion have
    // passed the same tests as in ValidarDado.
    const auto periodo = ConferirPeriodoDPLimpezaLctoBanc(*this, empresa);
    // The ticked options are found by searching for their digit, which works only while each code
    // is a single digit: a text holding 1 and 2 sets both flags, "0" sets neither, and a future
    // code 12 would set both by mistake.
    const auto exclusao = Param("pTipoExclusao").GetAsString();
    return {.CodigoEmpresa = empresa,
            .CodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString()),
            .DataInicial = periodo.inicio,
            .DataFinal = periodo.fim,
            .ContaCtb = fw::Trim(Param("pContaCtb").GetAsString()),
            .Conciliados = exclusao.find('1') != std::string::npos,
            .NaoConciliados = exclusao.find('2') != std::string::npos,
            .TipoLancamento =
                static_cast<TnTipoLancamentoLimpeza>(NumeroDPLimpezaLctoBanc(*this, "pTipoLancamento"))};
}

std::int64_t TVornDPLimpezaLctoBanc::Limpar(const ParametrosLimpezaLctoBanc& parametros,
                                            const std::vector<TnTipoMovimento>& tipos) {
    auto& con = GetSessao().GetConexao();
    try {
        // One transaction covers every kind, and Confirmar comes after the last, so an error in
        // the second kind leaves the first unconfirmed as well. It is declared inside the try, so
        // it is already destroyed when the handler runs.
        fw::Transacao transacao(con);
        std::int64_t excluidos = 0;
        for (const auto tipo : tipos)
            excluidos += TVornLimpezaLctoBanc(VarianteDe(tipo), parametros).Executar(GetSessao());
        transacao.Confirmar();
        return excluidos;
    } catch (const fw::EBancoDados& e) {
        // The log keeps the database's own message, while the user gets the translated text. Other
        // exceptions pass through unchanged.
        fw::Log::Erro("Limpeza de lançamentos bancários recusada pelo banco de dados: {}", e.what());
        throw fw::ENError(fmt::format("{} {}", m::kLimpezaErro, fw::TextoErroBDParaUsuario(e)));
    }
}

void TVornDPLimpezaLctoBanc::AtualizarTelas(int empresa, const std::vector<TnTipoMovimento>& tipos) {
    const auto filtro = std::to_string(empresa);
    for (const auto tipo : tipos)
        for (const auto& classe : ClassesAtualizarDPLimpezaLctoBanc(tipo))
            fw::AtualizarDM(classe, filtro);
    // The accounting entry screens are refreshed whatever the kind, since the clean-up can also
    // change the flags of the related entries.
    fw::AtualizarDM(fw::PegarNomeClasseLctoCtb(true), filtro);
    fw::AtualizarDM("TVornDCLctoCtb", filtro);
}

void TVornDPLimpezaLctoBanc::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Any answer but yes ends the run here, before a parameter is read or a line deleted.
    if (!ConfirmarDPLimpezaLctoBanc()) return;
    const auto parametros = LerParametros();
    GetSessao().ExigirEmpresa(parametros.CodigoEmpresa);
    const auto tipos =
        TiposDaLimpeza(static_cast<TnTipoMovimentoLimpeza>(NumeroDPLimpezaLctoBanc(*this, "pTipoMovimento")));
    // Without this test an empty list would go through Limpar with no work done and still be
    // reported as a success with 0 deleted.
    if (tipos.empty()) throw fw::EnParam("pTipoMovimento", m::kLimpezaTipoMovimento);
    const auto excluidos = Limpar(parametros, tipos);
    Msg(fw::TipoMensagem::Sucesso, m::kLimpezaConcluida);
    Msg(fw::TipoMensagem::Informacao2, fmt::format(fmt::runtime(m::kLimpezaExcluidos), excluidos));
    // Comes last so that the screens reload after the transaction has been confirmed; if Limpar
    // throws, neither the messages nor the refresh happen.
    AtualizarTelas(parametros.CodigoEmpresa, tipos);
}

static const fw::RegistrarClasse<TVornDPLimpezaLctoBanc> regDPLimpezaLctoBanc{
    kClasseDPLimpezaLctoBanc, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLimpezaLctoBanc, kClasseDPLimpezaLctoBanc)};

// Registered with the clean-up's class as its parent, matching the C++ inheritance, and under its
// own action.
static const fw::RegistrarClasse<TVornDPLimpezaLctoBancAreaTrabalho> regDPLimpezaLctoBancAreaTrabalho{
    kClasseDPLimpezaLctoBancAreaTrabalho, kClasseDPLimpezaLctoBanc,
    fw::AcoesDoProcesso(kDeclDPLimpezaLctoBancAreaTrabalho, kClasseDPLimpezaLctoBancAreaTrabalho)};

} // namespace vorn
