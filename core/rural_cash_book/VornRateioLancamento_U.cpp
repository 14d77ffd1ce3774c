/*
 * Splits journal entries in memory over the property rows of their operation, and each row over
 * the counterparties of its exploration contract; it writes nothing to the database.
 * ProcessarLancamento reloads the registers through Carregar, then passes each entry to Ratear,
 * which calls RatearLinha per property row. Results gather in resultado_ and messages about
 * incomplete percentages in avisos_. Shares are rounded to the cent at both levels, so each level
 * moves its rounding rest to the largest share. A change to a row's value therefore has to be
 * carried down to its counterparties.
 */
#include "core/rural_cash_book/VornRateioLancamento_U.h"

#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/base/Variant.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Progresso.h"

#include <fmt/format.h>

#include <functional>
#include <memory>

#include <optional>

namespace vorn {
namespace {

// These three turn a null column into empty text or zero. The left joins in Carregar yield null
// descriptions when an account is not in the chart.
std::string TextoRateioLancamento(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}
std::int64_t InteiroRateioLancamento(const fw::Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}
fw::Decimal DecimalRateioLancamento(const fw::Variant& v) {
    return v.IsNull() ? fw::Decimal() : v.AsDecimal();
}

// A share of a value: value x percentage / 100, to the cent.
fw::Decimal ParteRateioLancamento(const fw::Decimal& valor, const fw::Decimal& percentual) {
    // Rounded once, after the division: 10.00 at 33.33 % is 3.333 and becomes 3.33. Shares rounded
    // one by one need not add up to the whole, which is why the callers track a rest.
    return fw::RoundValor(fw::Dividir(valor * percentual, fw::Decimal(100)));
}

// The stored origin (0 bank account, 1 cash, anything else money in transit) as the cash book's code.
std::string OrigemRateioLancamento(const fw::Variant& v) {
    if (v.IsNull()) return "999";
    // Origin 0 must not be mixed up with a missing one: a null was already answered above as money
    // in transit, while 0 is a bank account.
    switch (v.AsInt()) {
    case 0:
        return "111";
    case 1:
        return "000";
    default:
        return "999";
    }
}

} // namespace

// Empties the input, the results and the messages. The registers stay in memory, but the next run
// reads them anew anyway.
void TVornRateioLancamento::Limpar() {
    entrada_.clear();
    resultado_.clear();
    avisos_.clear();
}

// Answers from the cache that Carregar fills for all configured companies. During a run the query
// is thus left for a company without a configuration row, whose answer 0 is cached as well, so it
// is asked once.
int TVornRateioLancamento::GetPlanoContasPadraoEmpresa(int codigoEmpresa) {
    if (auto it = padroes_.find(codigoEmpresa); it != padroes_.end()) return it->second;
    const auto rs =
        fw::ExecutarSQL(con_, "select CODIGOPADRAO from CFGEMPRESACTB where CODIGOEMPRESA = :pEmpresa",
                        {fw::Variant(codigoEmpresa)});
    const int padrao = rs->IsEmpty() ? 0 : static_cast<int>(InteiroRateioLancamento(rs->Valor(0, 0)));
    padroes_[codigoEmpresa] = padrao;
    return padrao;
}

// Reads the registers of all companies without a filter, because a contract's counterparties may
// belong to companies other than the entry's. The maps are emptied first, so rows deleted since
// the last run do not survive in them.
void TVornRateioLancamento::Carregar() {
    operacoes_.clear();
    rateios_.clear();
    contratos_.clear();
    relacEspec_.clear();
    relacPadrao_.clear();
    relacConta_.clear();
    padroes_.clear();
    // Each register is read once; a failure names the register and keeps the database's text in the log.
    const auto ler = [this](const char* cadastro, std::string_view sql,
                            const std::function<void(const std::vector<fw::Variant>&)>& linha) {
        std::unique_ptr<fw::RowSet> rs;
        try {
            rs = fw::ExecutarSQL(con_, sql);
        } catch (const std::exception& e) {
            fw::Log::Erro("Rateio LCDPR: leitura de {} falhou: {}", cadastro, e.what());
            throw fw::ENError(
                fmt::format("Não foi possível ler o cadastro \"{}\". O rateio não foi gerado.", cadastro));
        }
        // Outside the try on purpose of scope: only a failed read gets the message naming the
        // register, while an error in converting a row passes through unchanged.
        for (const auto& l : rs->Linhas())
            linha(l);
    };
    ler("Operações do Produtor Rural",
        "select CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPODOCUMENTO, TIPOLANCAMENTOLCDPR from OPERACAOLCDPR",
        [this](const auto& l) {
            operacoes_[l[0].AsInt()] = {.nome = TextoRateioLancamento(l[1]),
                                        .tipoDocumento = static_cast<int>(InteiroRateioLancamento(l[2])),
                                        .tipoLancamento = static_cast<int>(InteiroRateioLancamento(l[3]))};
        });
    ler("Rateio Entre Imóveis",
        "select CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, PERCENTUALRATEIO from "
        "OPERACAOLCDPRRATEIO order by CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO",
        [this](const auto& l) {
            // Rows are appended in the order of the query. That order decides which of two equal
            // percentages counts as first, and AcertarRestoLinhas relies on it to match rows with
            // results by position.
            rateios_[l[0].AsInt()].push_back({.imovel = l[1].AsInt(),
                                              .contrato = l[2].AsInt(),
                                              .percentual = DecimalRateioLancamento(l[3])});
        });
    ler("Relacionamento Conta x Operação do Produtor Rural",
        "select R.CODIGOEMPRESA, R.CODIGOOPERACAOLCDPR, R.CONTACTBDEB, D.DESCRCONTA, R.CONTACTBCRED, "
        "C.DESCRCONTA from RELACCONTAOPERACAOLCDPR R left join PLANOESPEC D on R.CODIGOEMPRESA = "
        "D.CODIGOEMPRESA and R.CONTACTBDEB = D.CONTACTB left join PLANOESPEC C on R.CODIGOEMPRESA = "
        "C.CODIGOEMPRESA and R.CONTACTBCRED = C.CONTACTB",
        [this](const auto& l) {
            // Keyed by company and operation, so a second row for the same pair would replace the
            // first. An account column that is null becomes 0.
            relacEspec_[{l[0].AsInt(), l[1].AsInt()}] = {.debito = InteiroRateioLancamento(l[2]),
                                                         .credito = InteiroRateioLancamento(l[4]),
                                                         .descrDebito = TextoRateioLancamento(l[3]),
                                                         .descrCredito = TextoRateioLancamento(l[5])};
        });
    ler("Relacionamento Conta Padrão x Operação do Produtor Rural",
        "select R.CODIGOOPERACAOLCDPR, R.CODIGOPADRAO, R.CONTACTBPADRAODEB, D.DESCRCONTA, "
        "R.CONTACTBPADRAOCRED, C.DESCRCONTA from RELACCONTAPADRAOOPERLCDPR R left join PLANOPADRAO D on "
        "R.CODIGOPADRAO = D.CODIGOPADRAO and R.CONTACTBPADRAODEB = D.CONTACTB left join PLANOPADRAO C on "
        "R.CODIGOPADRAO = C.CODIGOPADRAO and R.CONTACTBPADRAOCRED = C.CONTACTB",
        [this](const auto& l) {
            // The key is operation first and chart second, the reverse of the company's own
            // relations above, and ContasOperacao has to look it up in that same order.
            relacPadrao_[{l[0].AsInt(), l[1].AsInt()}] = {.debito = InteiroRateioLancamento(l[2]),
                                                          .credito = InteiroRateioLancamento(l[4]),
                                                          .descrDebito = TextoRateioLancamento(l[3]),
                                                          .descrCredito = TextoRateioLancamento(l[5])};
        });
    ler("Relacionamento Contas LCDPR",
        "select CODIGOEMPRESA, CONTACTB, ORIGEMRECURSO, CODIGOCONTABANCARIA from RELACCONTALCDPR",
        [this](const auto& l) {
            // Filled from the table that the account and origin screen maintains. The bank account
            // is 0 when none is stored.
            relacConta_[{l[0].AsInt(), l[1].AsInt64()}] = {.origem = OrigemRateioLancamento(l[2]),
                                                           .contaBancaria = InteiroRateioLancamento(l[3])};
        });
    // Counterparties in their detail order, so the rest of the rounding always goes to the same one.
    ler("Contratos de Exploração",
        "select E.CODIGOIMOVEL, E.SEQCONTRATOEXPLORACAO, I.NOMEIMOVEL, D.SEQ, D.CODIGOPESSOA, "
        "D.CODIGOEMPRESA, "
        "D.CODIGOESTAB, D.PERCRATEIOCONTRAPARTE from CONTRATOEXPLORACAO E join CONTRATOEXPLORACAODET D on "
        "E.CODIGOIMOVEL = D.CODIGOIMOVEL and E.SEQCONTRATOEXPLORACAO = D.SEQCONTRATOEXPLORACAO join IMOVEL I "
        "on E.CODIGOIMOVEL = I.CODIGOIMOVEL order by E.CODIGOIMOVEL, E.SEQCONTRATOEXPLORACAO, D.SEQ",
        [this](const auto& l) {
            // The joins are inner, so a contract without counterparties gets no key here, and
            // RatearLinha then answers its row without any.
            contratos_[{l[0].AsInt(), l[1].AsInt()}].push_back(
                {.seq = static_cast<int>(InteiroRateioLancamento(l[3])),
                 .pessoa = InteiroRateioLancamento(l[4]),
                 .empresa = static_cast<int>(InteiroRateioLancamento(l[5])),
                 .estab = static_cast<int>(InteiroRateioLancamento(l[6])),
                 .percentual = DecimalRateioLancamento(l[7]),
                 .nomeImovel = TextoRateioLancamento(l[2])});
        });
    ler("Configuração Contábil da Empresa", "select CODIGOEMPRESA, CODIGOPADRAO from CFGEMPRESACTB",
        [this](const auto& l) { padroes_[l[0].AsInt()] = static_cast<int>(InteiroRateioLancamento(l[1])); });
}

// The company's own relation wins over the standard chart's.
TVornRateioLancamento::Contas TVornRateioLancamento::ContasOperacao(int empresa, int operacao) {
    if (auto it = relacEspec_.find({empresa, operacao}); it != relacEspec_.end()) return it->second;
    // The standard relation is looked up under the chart configured for the company. A company
    // without one looks under chart 0. When neither lookup finds anything, the accounts come back
    // with their default values.
    if (auto it = relacPadrao_.find({operacao, GetPlanoContasPadraoEmpresa(empresa)});
        it != relacPadrao_.end())
        return it->second;
    return {};
}

// An account without a relation gets a default Origem rather than an error, so the split goes on.
TVornRateioLancamento::Origem TVornRateioLancamento::OrigemConta(int empresa, std::int64_t conta) const {
    if (auto it = relacConta_.find({empresa, conta}); it != relacConta_.end()) return it->second;
    return {};
}

// Can be run again on the same input: results and messages start empty, while entrada_ is only
// read. Progress counts entries of the input, including those skipped below.
void TVornRateioLancamento::ProcessarLancamento(fw::IProgresso* progresso) {
    if (progresso)
        progresso->Parcial(0, static_cast<std::int64_t>(entrada_.size()),
                           "Gerando Rateio Lançamentos Contábeis...");
    resultado_.clear();
    avisos_.clear();
    Carregar();
    for (std::size_t i = 0; i < entrada_.size(); ++i) {
        const auto& param = entrada_[i];
        if (progresso)
            progresso->Parcial(static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(entrada_.size()),
                               "Gerando Rateio Lançamentos Contábeis...");
        const auto op = operacoes_.find(param.Operacao);
        // An entry whose operation is not registered is passed over without a result or a message.
        if (op == operacoes_.end()) continue;
        TLancamento lcto;
        lcto.Valor = param.Valor;
        lcto.Data = param.Data;
        lcto.CodigoEmpresa = param.CodigoEmpresa;
        lcto.CodigoEstab = param.CodigoEstab;
        lcto.Sequencia = param.Sequencia;
        // Because entries can be skipped, a position in resultado_ may differ from the one in
        // entrada_. With inputs 0, 1 and 2 and an unknown operation at 1, the second result
        // carries index 2.
        lcto.Indice = i;
        // Accounts for the entry's own company. The counterparties get theirs in RatearLinha, each
        // from its own company.
        const auto contas = ContasOperacao(param.CodigoEmpresa, param.Operacao);
        lcto.ContaDebito = contas.debito;
        lcto.ContaCredito = contas.credito;
        Ratear(lcto, param, op->second);
        resultado_.push_back(std::move(lcto));
    }
}

// Adds one result per property row of the operation and sums percentages and rounded values along
// the way. An operation without rows leaves both sums at zero, so the entry gets an empty list and
// a message for its full value.
void TVornRateioLancamento::Ratear(TLancamento& lcto, const TLctoCtbParam& param, const Operacao& operacao) {
    fw::Decimal percentuais;
    fw::Decimal rateado;
    if (auto it = rateios_.find(param.Operacao); it != rateios_.end())
        for (const auto& linha : it->second) {
            lcto.LstRateioOperacao.push_back(RatearLinha(param, operacao, linha));
            percentuais += linha.percentual;
            rateado += lcto.LstRateioOperacao.back().Valor;
        }
    // Rows of 100 % split the whole entry: the rounding rest goes to the row of the largest share (the first
    // of equals), as within a row; rows that leave part of it are told, never moved.
    if (percentuais == fw::Decimal(100)) {
        // Three rows of 33.33, 33.33 and 33.34 % on 10.00 give 3.33 each, 9.99 in all; the rest of
        // 0.01 goes to the third row, which becomes 3.34.
        AcertarRestoLinhas(lcto, param.Valor - rateado);
        return;
    }
    // The test for 100 is exact. Three rows of 33.33 % add up to 99.99, so on 10.00 the missing
    // 0.01 is reported here and no row is corrected.
    avisos_.push_back(fmt::format(
        "Operação {} - {}: os percentuais do rateio somam {} %; {} do lançamento {} não foram rateados.",
        param.Operacao, operacao.nome, percentuais.Rescale(2).ToStringBR(),
        (param.Valor - rateado).Rescale(2).ToStringBR(), param.Sequencia));
}

// Expects the rows to total 100 %, as Ratear has checked; otherwise the rest would hold a real
// unassigned part and not just cents.
void TVornRateioLancamento::AcertarRestoLinhas(TLancamento& lcto, const fw::Decimal& resto) {
    if (resto == fw::Decimal() || lcto.LstRateioOperacao.empty()) return;
    // The lookup needs no test for a missing key: the result list is filled only from the rows
    // found under this same operation, so a list that is not empty proves the key exists.
    const auto& linhas = rateios_.find(lcto.LstRateioOperacao.front().CodigoOperacao)->second;
    // Ratear added one result per row in the same order, so the position of the largest percentage
    // in the register is also its position in the results. The strict comparison keeps the first
    // of equals.
    std::size_t maior = 0;
    for (std::size_t i = 1; i < linhas.size(); ++i)
        if (linhas[i].percentual > linhas[maior].percentual) maior = i;
    auto& r = lcto.LstRateioOperacao[maior];
    r.Valor += resto;
    // The row's counterparties take the row's new value; their own rest goes as before.
    if (r.LstRateioExploracao.empty()) return;
    fw::Decimal soma;
    fw::Decimal maiorPercentual;
    // Stays empty when no counterparty has a percentage above zero; in that case no one takes the
    // rest.
    std::optional<std::size_t> escolhido;
    for (std::size_t i = 0; i < r.LstRateioExploracao.size(); ++i) {
        auto& e = r.LstRateioExploracao[i];
        // Computed again from the corrected value instead of adding the cent to one share. If the
        // row went from 3.33 to 3.34 with two counterparties of 50 %, each now gets 1.67 and
        // nothing is left over.
        e.Valor = ParteRateioLancamento(r.Valor, e.Percentual);
        soma += e.Valor;
        if (e.Percentual > maiorPercentual) {
            maiorPercentual = e.Percentual;
            escolhido = i;
        }
    }
    if (escolhido) r.LstRateioExploracao[*escolhido].Valor += r.Valor - soma;
}

// Builds the result of one property row: its share of the entry, then that share split over the
// contract's counterparties with their accounts and origin. The percentages of the counterparties
// apply to the row's rounded value, not to the entry's.
TRateioOperacao TVornRateioLancamento::RatearLinha(const TLctoCtbParam& param, const Operacao& operacao,
                                                   const LinhaRateio& linha) {
    TRateioOperacao r;
    r.CodigoOperacao = param.Operacao;
    r.CodigoImovel = linha.imovel;
    r.SeqContratoExploracao = linha.contrato;
    r.Valor = ParteRateioLancamento(param.Valor, linha.percentual);
    r.TipoDocumento = operacao.tipoDocumento;
    r.TipoLancamentoLCDPR = operacao.tipoLancamento;
    const auto it = contratos_.find({linha.imovel, linha.contrato});
    // A row without counterparties still carries its value, so it counts in the entry's total.
    if (it == contratos_.end()) return r;
    fw::Decimal soma;
    fw::Decimal maior;
    // Counted from 1, so 0 can mean that no counterparty with a percentage above zero was found.
    int posicaoMaior = 0;
    int contador = 0;
    for (const auto& c : it->second) {
        ++contador;
        TRateioExploracao e;
        e.CodigoEmpresa = c.empresa;
        e.CodigoEstab = c.estab;
        // Looked up with the counterparty's company, so the same operation can lead to different
        // accounts within one row.
        const auto contas = ContasOperacao(c.empresa, param.Operacao);
        e.ContaDebito = contas.debito;
        e.ContaCredito = contas.credito;
        e.DescrContaDebito = contas.descrDebito;
        e.DescrContaCredito = contas.descrCredito;
        // The cash side: credit for an expense, debit otherwise.
        const auto caixa = r.TipoLancamentoLCDPR == kTipoDespesa ? e.ContaCredito : e.ContaDebito;
        const auto origem = OrigemConta(c.empresa, caixa);
        e.OrigemRecurso = origem.origem;
        e.ContaBancaria = origem.contaBancaria;
        // The number is the position within this split, counted from 1 without gaps, and not the
        // sequence stored in the contract.
        e.Seq = contador;
        e.CodigoPessoa = c.pessoa;
        e.Valor = ParteRateioLancamento(r.Valor, c.percentual);
        e.CodigoImovel = linha.imovel;
        e.NomeImovel = c.nomeImovel;
        e.Percentual = c.percentual;
        soma += e.Valor;
        if (e.Percentual > maior) {
            maior = e.Percentual;
            posicaoMaior = contador;
        }
        r.LstRateioExploracao.push_back(std::move(e));
    }
    // The rounding rest goes whole to the counterparty of the largest share (the first of equals).
    if (soma != r.Valor && posicaoMaior > 0) {
        // The position counts from 1 and the list from 0. On a row of 10.00 with 33.33, 33.33 and
        // 33.34 %, the shares sum to 9.99 and the third counterparty ends with 3.34. The rest may
        // also be negative, when the rounded shares exceed the row's value.
        auto& escolhido = r.LstRateioExploracao[static_cast<std::size_t>(posicaoMaior - 1)];
        escolhido.Valor += r.Valor - soma;
    }
    return r;
}

} // namespace vorn
