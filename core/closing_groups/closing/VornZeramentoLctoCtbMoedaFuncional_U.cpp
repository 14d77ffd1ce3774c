/*
 * Closes the result accounts of establishments that keep a functional currency, with rows in
 * ZERAMENTOCTBMOEDA. The pairs to close come from OPCAOMOEDAFUNCIONAL, and AbrirEstabMoeda keeps
 * them because they later decide which establishments the balance of establishment 1 covers.
 * ZerarConta and TransferirResultado turn the base's current balance row into a debit and a credit
 * account, and Enfileirar numbers the row and holds it in FLinhas. GravarLctos then writes the
 * queue with the INSERT made in Preparar, so Preparar must come first, and DescartarLctos empties
 * the queue of a failed pass.
 */
#include "core/closing_groups/closing/VornZeramentoLctoCtbMoedaFuncional_U.h"

#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {
namespace {

// A configured history code with this value means none: ZerarConta then leaves both the code and
// the complement of the row empty.
constexpr int kSemHistoricoZeramentoMoeda = -1;

std::string NomeSequenciaZeramentoMoeda(int empresa) {
    return fw::NomeSequenciaDinamica("DYN_GENCHAVEZERAMENTO", empresa);
}

fw::Variant OpcionalZeramentoMoeda(const std::optional<int>& v) {
    return v ? fw::Variant(*v) : fw::Variant();
}

} // namespace

TVornZeramentoLctoCtbMoedaFuncional::TVornZeramentoLctoCtbMoedaFuncional(fw::Sessao& sessao)
    : TVornZeramentoLctoCtbBase(sessao) {}

TVornZeramentoLctoCtbMoedaFuncional::~TVornZeramentoLctoCtbMoedaFuncional() = default;

std::int64_t TVornZeramentoLctoCtbMoedaFuncional::ProximaChaveZeramento(fw::Conexao& con, int empresa) {
    return con.PegarProximaSequence(NomeSequenciaZeramentoMoeda(empresa));
}

// The base date enters as a literal of code, so the text is the same for every company of the run.
std::string TVornZeramentoLctoCtbMoedaFuncional::PegarSqlEstabMoeda() {
    const auto data = fw::ValorParaSQL(fw::Variant(FDataBase), fw::TipoCampo::Date);
    // The option must cover the base date, and a null DATAFINAL leaves it open-ended. The grouping
    // folds several option rows of one establishment and currency into one pair, which would
    // otherwise be closed more than once.
    return "select O.CODIGOESTAB, O.CODIGOMOEDA from OPCAOMOEDAFUNCIONAL O where O.CODIGOEMPRESA = "
           ":pCodigoEmpresa " +
           fw::FilterInterval("O.CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true) +
           " and O.CODIGOMOEDA is not null and O.DATAINICIAL <= " + data + " and (O.DATAFINAL >= " + data +
           " or O.DATAFINAL is null) group by O.CODIGOESTAB, O.CODIGOMOEDA order by O.CODIGOESTAB";
}

void TVornZeramentoLctoCtbMoedaFuncional::AbrirEstabMoeda(const std::vector<TEstabMoedaZeramento>& pares) {
    // Replaced for each company before the check, since PegarEstabSaldo reads the pairs to see
    // whether establishments other than 1 close on their own.
    FPares = pares;
    if (!pares.empty()) return;
    throw fw::ENError(
        "A empresa/filial não é optante pela moeda funcional no período! Verifique a opção: " +
        fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}), "actTVornDMOpcaoMoedaFuncional"));
}

// The head office closes, with its own books, the chosen establishments that keep no currency of their own.
std::string TVornZeramentoLctoCtbMoedaFuncional::PegarEstabSaldo(int codigoEstab) {
    if (codigoEstab != 1) return std::to_string(codigoEstab);
    const bool outros = std::any_of(FPares.begin(), FPares.end(),
                                    [](const TEstabMoedaZeramento& p) { return p.CodigoEstab != 1; });
    if (!outros) return FCodigoEstab;
    const auto rs = fw::ExecutarSQL(
        FCon,
        "select E.CODIGOESTAB from ESTAB E where E.CODIGOEMPRESA = :pCodigoEmpresa " +
            fw::FilterInterval("E.CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true) +
            " and not exists (select 1 from OPCAOMOEDAFUNCIONAL O where O.CODIGOEMPRESA = E.CODIGOEMPRESA "
            "and O.CODIGOESTAB = E.CODIGOESTAB and O.DATAINICIAL <= :pDataBase and (O.DATAFINAL >= "
            ":pDataBase or O.DATAFINAL is null)) order by E.CODIGOESTAB",
        {fw::Variant(Empresa()), fw::Variant(FDataBase)});
    // Establishment 1 has a valid option itself, so the query leaves it out and it is put in here.
    // With 1, 2 and 3 selected and options for 1 and 3, the result is "1;2" while the pair of 3
    // gets "3", so no establishment is closed twice.
    std::string estabs = "1";
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto codigo = rs->FieldByName("CODIGOESTAB").AsInt64();
        if (codigo != 1) estabs += ";" + std::to_string(codigo);
    }
    return estabs;
}

// Earlier closings and transfers in the currency (of an earlier date, or of this date by an earlier run) are
// part of the balance they closed: without them a second run closes the same balances again.
std::map<std::pair<int, std::int64_t>, fw::Decimal>
TVornZeramentoLctoCtbMoedaFuncional::MovimentoForaDoSaldo(const std::string& estabs) {
    const auto condicao =
        " where CODIGOEMPRESA = :pCodigoEmpresa and DATAZERAMENTO <= :pDataBase and TIPOLANCAMENTO in ('LN', "
        ":pTipo)" +
        fw::FilterInterval("CODIGOESTAB", estabs, fw::TipoFiltro::Numerico, true);
    // Each row can count twice, once for its debit account and once for its credit account. A
    // plain union would merge two rows of equal account and value and lose one amount. A row of
    // 100 debiting account 5 and crediting account 9 gives +100 for 5 and -100 for 9.
    const auto rs = fw::ExecutarSQL(
        FCon,
        "select CODIGOESTAB, CONTACTBDEB CONTACTB, VALORZERAMENTO VALOR, 1 NATUREZA from ZERAMENTOCTBMOEDA" +
            condicao +
            " and CONTACTBDEB is not null union all select CODIGOESTAB, CONTACTBCRED, VALORZERAMENTO, -1 "
            "from "
            "ZERAMENTOCTBMOEDA" +
            condicao + " and CONTACTBCRED is not null",
        {fw::Variant(Empresa()), fw::Variant(FDataBase),
         fw::Variant(PegarTipoSaldoCtb() == 1 ? "LF" : "LS")});
    std::map<std::pair<int, std::int64_t>, fw::Decimal> movimento;
    for (rs->First(); !rs->Eof(); rs->Next()) {
        auto& m = movimento[{static_cast<int>(rs->FieldByName("CODIGOESTAB").AsInt64()),
                             rs->FieldByName("CONTACTB").AsInt64()}];
        const auto valor = rs->FieldByName("VALOR").AsDecimal();
        if (rs->FieldByName("NATUREZA").AsInt64() == 1)
            m += valor;
        else
            m -= valor;
    }
    return movimento;
}

void TVornZeramentoLctoCtbMoedaFuncional::Preparar() {
    TVornZeramentoLctoCtbBase::Preparar();
    FTotalLctos = 0;
    FLinhas.clear();
    FEmpresasAlinhadas.clear();
    FInsert = FCon.Preparar(
        "INSERT INTO ZERAMENTOCTBMOEDA (CODIGOEMPRESA, CHAVEZERAMENTO, CODIGOESTAB, DATAZERAMENTO, "
        "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, VALORZERAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOUSUARIO, "
        "TRANSCTBMOEDA) VALUES (:pCodigoEmpresa, :pChave, :pCodigoEstab, :pData, :pTipo, :pDebito, "
        ":pCredito, :pValor, :pHistorico, :pCompl, :pUsuario, :pTransacao)");
}

void TVornZeramentoLctoCtbMoedaFuncional::Finalizar() {
    FInsert.reset();
    FLinhas.clear();
    TVornZeramentoLctoCtbBase::Finalizar();
}

// A row's number comes from the company's sequence; the sequence is first moved past the rows already
// there (written before it existed), once per company and run.
void TVornZeramentoLctoCtbMoedaFuncional::Enfileirar(const TLinhaMoeda& linha) {
    const int empresa = Empresa();
    auto chave = ProximaChaveZeramento(FCon, empresa);
    // True for the company's first row of the run. The table is not asked again because queued
    // rows are not in it yet, so it could not number the later ones. If the sequence gives 3 and
    // the next free code is 11, the sequence is moved to 11 and this row takes 11.
    if (FEmpresasAlinhadas.insert(empresa).second) {
        const auto livre = fw::TnDMSQLDataSet(FCon).PegarProximoCodigo("ZERAMENTOCTBMOEDA", "CHAVEZERAMENTO",
                                                                       "CODIGOEMPRESA = :pCodigoEmpresa", 0,
                                                                       1, {fw::Variant(empresa)});
        if (chave < livre) {
            FCon.AtualizarSequence(NomeSequenciaZeramentoMoeda(empresa), livre);
            chave = livre;
        }
    }
    const auto& s = SaldoAtual();
    // The values follow the order of the INSERT's parameters, so a change to one list needs the
    // same change in the other. The amount goes in without its sign, since the debit and credit
    // accounts already give the direction.
    FLinhas.push_back({fw::Variant(empresa), fw::Variant(chave), fw::Variant(s.CodigoEstab),
                       fw::Variant(FDataBase), fw::Variant(PegarTipoLancamento()), fw::Variant(linha.Debito),
                       fw::Variant(linha.Credito), fw::Variant(s.SaldoAtual.Abs()),
                       OpcionalZeramentoMoeda(linha.Historico),
                       linha.Complemento.empty() ? fw::Variant() : fw::Variant(linha.Complemento),
                       fw::Variant(FSessao.GetUsuario().codigo),
                       EhOptanteSPED() ? fw::Variant(FTransacao) : fw::Variant()});
    ++FTotalLctos;
}

// One two-sided row whatever the entry mode: the counterpart takes the side that brings the account to zero.
void TVornZeramentoLctoCtbMoedaFuncional::ZerarConta(int natureza) {
    const auto& s = SaldoAtual();
    const auto& cfg = Cfg();
    // With nature 1, a balance of 100 debits the counterpart and credits the account, and -100
    // swaps the sides. With another nature, 100 debits the account and -100 credits it.
    const bool debitaContrapartida = (natureza == 1) == (s.SaldoAtual > fw::Decimal());
    TLinhaMoeda linha;
    linha.Debito = debitaContrapartida ? cfg.ContaCtbConPart : s.ContaCtb;
    linha.Credito = debitaContrapartida ? s.ContaCtb : cfg.ContaCtbConPart;
    if (cfg.CodigoHistCtbConPart != kSemHistoricoZeramentoMoeda) {
        linha.Historico = cfg.CodigoHistCtbConPart;
        linha.Complemento = ComplementoLinha(s.ContaCtb, cfg.ComplHistConPart);
    }
    Enfileirar(linha);
}

void TVornZeramentoLctoCtbMoedaFuncional::TransferirResultado(bool lucro) {
    const auto& s = SaldoAtual();
    TLinhaMoeda linha;
    linha.Debito = lucro ? s.ContaCtb : FContaCtbPrej;
    linha.Credito = lucro ? FContaCtbLucro : s.ContaCtb;
    // The profit or loss account may itself be among the balances; moving it onto itself would
    // change nothing, so no row is queued.
    if (linha.Debito == linha.Credito) return;
    linha.Historico = lucro ? FCodigoHistCreLucro : FCodigoHistDebPrej;
    linha.Complemento = FComplHistCtb;
    Enfileirar(linha);
}

// A failing row raises the database's own error, which ends the company and kind.
int TVornZeramentoLctoCtbMoedaFuncional::GravarLctos(std::string_view) {
    // If an insert throws, the queue and the count stay as they were until DescartarLctos clears
    // them.
    for (const auto& valores : FLinhas) {
        FInsert->BindTodos(valores);
        FInsert->Executar();
    }
    FLinhas.clear();
    const int total = FTotalLctos;
    FTotalLctos = 0;
    return total;
}

// Queue and count go together, or the next GravarLctos would write and count the failed unit's
// rows. Numbers already drawn are not handed back, so CHAVEZERAMENTO can have gaps.
void TVornZeramentoLctoCtbMoedaFuncional::DescartarLctos() {
    FLinhas.clear();
    FTotalLctos = 0;
}

} // namespace vorn
