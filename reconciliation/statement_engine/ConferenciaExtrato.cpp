/*
 * Keeps one reconciliation session in memory: statement lines, journal entries, their balance
 * panels and the selection that links them. Carregar validates the parameters and fills
 * everything, and the other operations work on those rows by index. Conciliar and Desconciliar
 * write through the service first and then patch the rows shown, whereas GerarLctos and Cancelar
 * read everything again with the stored parameters. The selection refers to the two lists, so it
 * is reindexed whenever rows are replaced or their identifiers change.
 */
#include "reconciliation/statement_engine/ConferenciaExtrato.h"

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/IdConciliacaoExtrato.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"
#include "reconciliation/statement_engine/SalvarLctosConferencia.h"

#include <algorithm>

#include <fmt/format.h>

namespace vorn {
namespace {

namespace m = msg_conferencia;

// A bank account is held by the company when one of its links names it (an account may serve several).
void ValidarContaBancariaConferencia(fw::Conexao& con, const TConciliacaoBancariaParams& params) {
    // Counting the links in a subquery keeps the account's row even when the company has none,
    // which lets the two failures below give different messages.
    const auto rs = con.ExecuteQuery(
        "select CB.CODIGOBANCO, (select count(*) from CONTABANCARIAEMPRESA CE where CE.CODIGOCONTABANCARIA = "
        "CB.CODIGOCONTABANCARIA and CE.CODIGOEMPRESA = :empresa) from CONTABANCARIA CB where "
        "CB.CODIGOCONTABANCARIA = :conta",
        {fw::Variant(params.CodigoEmpresa), fw::Variant(static_cast<long long>(params.CodigoContaBancaria))});
    // An unknown account, a null bank and bank 0 are all refused as an invalid account.
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() || rs->Valor(0, 0).AsInt64() == 0)
        throw fw::EnParam("pCodigoContaBancaria", m::kContaBancariaInvalida);
    if (rs->Valor(0, 1).AsInt64() == 0)
        throw fw::EnParam("pCodigoContaBancaria", m::kContaBancariaNaoEncontrada);
}

// The check is on unless switched off: no settings row, null or empty text gives true, and any
// other text except "1" gives false.
bool ValidaSaldoConferencia(fw::Conexao& con, int empresa) {
    const auto rs =
        con.ExecuteQuery("select VALIDARSALDO from CFGCONCILIACAOBANCARIA where CODIGOEMPRESA = :empresa",
                         {fw::Variant(empresa)});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() || rs->Valor(0, 0).AsString().empty()) return true;
    return rs->Valor(0, 0).AsString() == "1";
}

} // namespace

// The selection is built on linhas_ and lctos_, so both must stay declared before selecao_ in the
// class.
ConferenciaExtrato::ConferenciaExtrato(fw::Sessao& sessao, TnTipoMovimento tipo)
    : sessao_(sessao), fabrica_(tipo), selecao_(std::make_unique<SelecaoConferencia>(linhas_, lctos_)) {}

void ConferenciaExtrato::Validar(const TConciliacaoBancariaParams& params) const {
    fw::ExigirEmpresas(sessao_, {{params.CodigoEmpresa, params.CodigoEmpresa}});
    auto& con = sessao_.GetConexao();
    if (fabrica_.Tipo() == TnTipoMovimento::ExtratoBancario &&
        ValidaSaldoConferencia(con, params.CodigoEmpresa)) {
        // Three refusals in turn: no opening balance, one without a date, and one dated after the
        // period starts. With a balance dated the 10th, a period from the 5th is refused and one
        // from the 10th is accepted.
        const auto implantado = fabrica_.LctosExtratoSaldos().Implantado(con, params);
        if (!implantado) throw fw::EnParam("pCodigoContaBancaria", m::kSaldosNaoImplantados);
        if (implantado->data.IsNull()) throw fw::EnParam("pCodigoContaBancaria", m::kSemExtratos);
        if (implantado->data > params.DataInicial)
            throw fw::EnParam("pDataInicial", m::kPeriodoAntesDoSaldo + implantado->data.ToString());
    }
    ValidarContaBancariaConferencia(con, params);
    if (params.DataInicial.IsNull() || params.DataFinal.IsNull() || params.DataInicial > params.DataFinal)
        throw fw::EnParam("pDataInicial", m::kPeriodoInvalido);
}

void ConferenciaExtrato::Carregar(const TConciliacaoBancariaParams& params) {
    Validar(params);
    auto& con = sessao_.GetConexao();
    // Read apart and taken in whole: a failed read leaves the conference as it was, its marking index
    // (which views the rows' identifiers) included.
    auto linhas = fabrica_.LctosExtrato().Carregar(con, params);
    // The period's debits and credits are those of the lines just read when the list filters none out.
    auto saldosExtrato = fabrica_.LctosExtrato().ListaOPeriodoInteiro(params)
                             ? fabrica_.LctosExtratoSaldos().Calcular(con, params, linhas)
                             : fabrica_.LctosExtratoSaldos().Calcular(con, params);
    // A card invoice carries no running balance.
    if (fabrica_.Tipo() != TnTipoMovimento::CartaoCredito)
        ListaLctosExtrato::CalcularSaldo(linhas, saldosExtrato.saldoAnterior);
    // The panel comes before the running balance because its saldoAnterior is the figure the
    // entries start from.
    auto saldosLctos = fabrica_.LctosContabeisSaldos().Calcular(sessao_, params);
    auto lctos = fabrica_.LctosContabeis().Carregar(con, params);
    ListaLctosContabeis::CalcularSaldo(con, params.CodigoEmpresa, lctos, saldosLctos.saldoAnterior);
    // All reads are done by now. The parameters are stored together with the rows because
    // RecalcularSaldos, GerarLctos and Cancelar use them again.
    params_ = params;
    linhas_ = std::move(linhas);
    lctos_ = std::move(lctos);
    saldosExtrato_ = std::move(saldosExtrato);
    saldosLctos_ = std::move(saldosLctos);
    selecao_->Reindexar();
}

std::vector<ChaveLinhaExtrato> ConferenciaExtrato::LinhasSelecionadas() const {
    std::vector<ChaveLinhaExtrato> chaves;
    for (const auto i : selecao_->Marcacao().LinhasMarcadas())
        chaves.push_back(linhas_[i].chave);
    return chaves;
}

// Only the statement panel is computed again, this time from the database without the rows in
// memory; the entry panel stays as loaded.
void ConferenciaExtrato::RecalcularSaldos() {
    saldosExtrato_ = fabrica_.LctosExtratoSaldos().Calcular(sessao_.GetConexao(), params_);
}

void ConferenciaExtrato::Conciliar() {
    std::vector<ChaveLctoConferencia> lctos;
    for (const auto i : selecao_->Marcacao().LctosMarcados())
        lctos.push_back(lctos_[i].chave);
    // The service runs before any row is touched, so if it throws, the lists and the selection
    // still show the state before the call.
    const auto id = fabrica_.Conciliacao(sessao_).Conciliar(LinhasSelecionadas(), lctos);
    // The marked indexes are read here, before the flags are cleared and the index rebuilt. The
    // shared identifier is copied to the entries only.
    for (const auto i : selecao_->Marcacao().LinhasMarcadas())
        linhas_[i].conciliado = 1;
    for (const auto i : selecao_->Marcacao().LctosMarcados()) {
        lctos_[i].conciliado = 1;
        lctos_[i].id = id;
    }
    for (auto& l : linhas_)
        l.selecionado = 0;
    for (auto& l : lctos_)
        l.selecionado = 0;
    selecao_->Reindexar();
    RecalcularSaldos();
}

void ConferenciaExtrato::Desconciliar() {
    const auto linhasSel = LinhasSelecionadas();
    // Only lines are passed; the service answers with the keys of the entries it opened.
    const auto desfeitos = fabrica_.Conciliacao(sessao_).Desconciliar(linhasSel);
    for (const auto i : selecao_->Marcacao().LinhasMarcadas())
        linhas_[i].conciliado = 0;
    for (auto& l : lctos_) {
        // Entries are matched by the returned keys and not by the marking, so one that was undone
        // without being marked is updated too.
        if (std::find(desfeitos.begin(), desfeitos.end(), l.chave) == desfeitos.end()) continue;
        l.conciliado = 0;
        // The shared identifier no longer applies, so the entry goes back to the one derived from
        // its own key. Reindexar below must follow this change.
        l.id = IdLctoAberto(l.chave);
    }
    for (auto& l : linhas_)
        l.selecionado = 0;
    for (auto& l : lctos_)
        l.selecionado = 0;
    selecao_->Reindexar();
    RecalcularSaldos();
}

std::vector<std::size_t> ConferenciaExtrato::LctosVisiveis() const {
    const auto datas = DatasSelecionadas();
    std::vector<std::size_t> visiveis;
    visiveis.reserve(datas.empty() ? lctos_.size() : 0);
    // With lines of the 3rd and the 7th selected, only entries dated on those two days pass; the
    // days between do not.
    for (std::size_t i = 0; i < lctos_.size(); ++i)
        if (datas.empty() || datas.contains(lctos_[i].data)) visiveis.push_back(i);
    return visiveis;
}

void ConferenciaExtrato::ConferirContaCpart(std::size_t lcto, std::int64_t contaCpart) const {
    const auto& l = lctos_.at(lcto);
    // Zero or a negative account counts as no counterpart and is accepted without a query.
    if (contaCpart <= 0 || contaCpart == l.contaCpart || contaCpart == l.contaCpartBanco) return;
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "select TIPOCONTA from PLANOESPEC where CODIGOEMPRESA = :empresa and CONTACTB = :conta",
        {fw::Variant(l.chave.empresa), fw::Variant(static_cast<long long>(contaCpart))});
    if (rs->RecordCount() == 0)
        throw fw::EnField("CONTACTBCPART", fmt::format(m::kContaCpartNaoExiste, contaCpart));
    // TIPOCONTA 1 marks a synthetic account, which is refused; a null type is let through.
    if (!rs->Valor(0, 0).IsNull() && rs->Valor(0, 0).AsInt() == 1)
        throw fw::EnField("CONTACTBCPART", fmt::format(m::kContaCpartSintetica, contaCpart));
}

void ConferenciaExtrato::AlterarLcto(std::size_t lcto, std::string historico, std::int64_t contaCpart) {
    // Checked before either field is written, so a refused account leaves the history unchanged as
    // well.
    ConferirContaCpart(lcto, contaCpart);
    auto& l = lctos_.at(lcto);
    l.historico = std::move(historico);
    l.contaCpart = contaCpart;
}

void ConferenciaExtrato::ReplicarContaContraparte(std::size_t origem) {
    // Taken by value because the loop may write to the origin row itself.
    const auto conta = lctos_.at(origem).contaCpart;
    for (const auto i : LctosVisiveis())
        lctos_[i].contaCpart = conta;
}

int ConferenciaExtrato::GerarLctos() {
    std::optional<std::string> primeira;
    std::vector<TRecLctoExtrato> abertas;
    for (const auto i : selecao_->Marcacao().LinhasMarcadas()) {
        const auto& l = linhas_.at(i);
        // The first marked line is remembered even when already reconciled, and by a copy of its
        // identifier, since Carregar replaces the rows.
        if (!primeira) primeira = l.id;
        if (l.conciliado != 1) abertas.push_back(RecLctoExtratoDe(l, l.descricao));
    }
    // Raised only when nothing is marked. If all marked lines are already reconciled, the run goes
    // on with an empty list, makes 0 entries and still reloads.
    if (!primeira) throw fw::EnField("SELECIONADO", m::kNenhumExtratoSelecionado);
    auto geracao = fabrica_.GerarLctoContabil(sessao_);
    geracao.LstLctoExtrato(abertas).Executar();
    semValorGerados_ = geracao.QtdLinhasSemValor();
    const auto params = params_;
    Carregar(params);
    // Positions may differ after the reload, so the line is looked up by identifier; if it is
    // gone, the selection stays empty.
    for (std::size_t i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].id == *primeira) {
            selecao_->SelecionarLinha(i, true);
            break;
        }
    return geracao.QtdLctosContabeisGerados();
}

void ConferenciaExtrato::Cancelar() {
    // Nothing loaded yet: nothing to drop.
    if (params_.CodigoEmpresa == 0) return;
    const auto params = params_;
    Carregar(params);
}

ChaveLctoConferencia ConferenciaExtrato::LctoParaAbrir(std::size_t lcto) const {
    const auto& chave = lctos_.at(lcto).chave;
    fw::ExigirEmpresas(sessao_, {{chave.empresa, chave.empresa}});
    return chave;
}

int ConferenciaExtrato::SalvarLctos() {
    const int salvos = SalvarLctosConferencia::Salvar(sessao_, lctos_);
    // The saved values become the new baseline, the one ConferirContaCpart compares with. This
    // runs only after a successful save, so a failure keeps the edits distinguishable from what
    // was read.
    for (auto& l : lctos_) {
        l.historicoBanco = l.historico;
        l.contaCpartBanco = l.contaCpart;
    }
    return salvos;
}

} // namespace vorn
