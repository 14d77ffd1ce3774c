/*
 * Reads a period's statement lines with one bound query and gives each the counterpart account
 * proposed for it. The SQL text and its values are built together, then ordered, and the reader
 * picks its columns by position. The lookup tables are loaded into maps before the lines are
 * opened, so a line costs no further query. An investment line takes its counterpart from account
 * and movement type; another line tries the supplier first, then the account's description
 * relations. The running balance is a separate pass, to be run over the lines in the order the
 * query returned them.
 */
#include "reconciliation/statement_engine/ListaLctosExtrato.h"

#include "framework/db/AberturaLeitura.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "reconciliation/statement_engine/ContasFornecedorExtrato.h"
#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"
#include "reconciliation/statement_engine/IdConciliacaoExtrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vorn {
namespace {

using Funcoes = TVornConciliacaoBancariaFuncoes;

// `descricao` holds the treated text, the form lines are compared in. Only 1 and 2 in `avaliar`
// are ever matched; a relation with another value is loaded but applies to no line.
struct RelacaoDescricaoLista {
    std::string descricao;
    int avaliar = 0;
    std::int64_t contaCpart = 0;
    std::string descrConta;
};

struct ContrapartidaLista {
    std::int64_t conta = 0;
    std::string descricao;
};

// The company's description relations by the account they apply to, in description order.
std::map<std::int64_t, std::vector<RelacaoDescricaoLista>> CarregarRelacoesLista(fw::Conexao& con,
                                                                                 int empresa) {
    std::map<std::int64_t, std::vector<RelacaoDescricaoLista>> porConta;
    // The order is part of the result: a relation's position in its account's vector is its
    // priority when several apply to a line. The inner join drops relations whose counterpart
    // account is not in the company's chart.
    const auto rs = con.ExecuteQuery(
        "select R.CONTACTB, R.DESCRICAOBANCARIA, R.AVALIARDESCR, R.CONTACTBCPART, P.DESCRCONTA from "
        "RELACAOEXTRATOLCTO R join PLANOESPEC P on P.CODIGOEMPRESA = R.CODIGOEMPRESA and P.CONTACTB = "
        "R.CONTACTBCPART where R.CODIGOEMPRESA = :empresa order by R.CONTACTB, R.DESCRICAOBANCARIA",
        {fw::Variant(empresa)});
    for (const auto& l : rs->Linhas())
        porConta[l[0].AsInt64()].push_back(
            {.descricao = Funcoes::TratarDescricaoRelacaoExtratoLcto(l[1].AsString()),
             .avaliar = l[2].AsInt(),
             .contaCpart = l[3].AsInt64(),
             .descrConta = l[4].IsNull() ? std::string() : l[4].AsString()});
    return porConta;
}

// The investment accounts' counterparts by (account, movement type), first one kept.
std::map<std::pair<std::int64_t, int>, ContrapartidaLista> CarregarInvestimentosLista(fw::Conexao& con,
                                                                                      int empresa) {
    std::map<std::pair<std::int64_t, int>, ContrapartidaLista> porConta;
    const auto rs = con.ExecuteQuery(
        "select I.CONTACTB, I.TIPOINVESTIMENTO, I.CONTACTBCPART, P.DESCRCONTA from CONTACTBINVESTIMENTO I "
        "join PLANOESPEC P on P.CODIGOEMPRESA = I.CODIGOEMPRESA and P.CONTACTB = I.CONTACTBCPART where "
        "I.CODIGOEMPRESA = :empresa order by I.CONTACTB, I.TIPOINVESTIMENTO, I.CONTACTBCPART",
        {fw::Variant(empresa)});
    // With the counterpart last in the sort, the one kept for a repeated account and type is the
    // lowest account number, so the choice does not vary between runs.
    for (const auto& l : rs->Linhas())
        porConta.try_emplace({l[0].AsInt64(), l[1].AsInt()},
                             ContrapartidaLista{l[2].AsInt64(), l[3].IsNull() ? "" : l[3].AsString()});
    return porConta;
}

// A company with no settings row, a null or a value other than "1" gets descriptions without the
// name.
bool GeraNomeDescricaoLista(fw::Conexao& con, int empresa) {
    const auto rs = con.ExecuteQuery(
        "select GERARCOMPLDESCCLIENT from CFGCONCILIACAOBANCARIA where CODIGOEMPRESA = :empresa",
        {fw::Variant(empresa)});
    return rs->RecordCount() > 0 && !rs->Valor(0, 0).IsNull() && rs->Valor(0, 0).AsString() == "1";
}

// The relations of one account, found for a line without trying each in turn. A relation applies to a
// line whose description is the relation's (1) or holds it (2); the first one in description order wins.
// Those of kind 2 are indexed by the first `prefixo_` bytes of their text (the shortest text's length), so
// only the positions of the line where one of them could start are looked up.
class BuscaRelacoesLista {
public:
    // Both indexes hold views into the texts of `relacoes`, so that vector must outlive the search
    // and stay unchanged. The shortest length has to be known before the second loop cuts the
    // keys: with the texts "TARIFA" and "PIX", `prefixo_` is 3 and the keys are "TAR" and "PIX".
    explicit BuscaRelacoesLista(const std::vector<RelacaoDescricaoLista>& relacoes) : relacoes_(relacoes) {
        for (const auto& r : relacoes)
            if (r.avaliar == 2 && !r.descricao.empty())
                prefixo_ = prefixo_ == 0 ? r.descricao.size() : std::min(prefixo_, r.descricao.size());
        for (std::size_t i = 0; i < relacoes.size(); ++i) {
            const std::string_view d = relacoes[i].descricao;
            // `emplace` leaves an existing text alone, so among equal texts the earliest relation
            // stays.
            if (relacoes[i].avaliar == 1) iguais_.emplace(d, i);
            // An empty text would be held by every description, so it is kept out of the index; it
            // would also bring the prefix length down to 0.
            if (relacoes[i].avaliar != 2 || d.empty()) continue;
            porInicio_[d.substr(0, prefixo_)].push_back(i);
            // The cast matters for accented letters: their bytes may be negative as `char` and
            // would fall outside the 256 bits.
            inicios_.set(static_cast<unsigned char>(d.front()));
        }
    }

    // Returns a pointer into the account's relations, null when none applies. The lowest index
    // wins, not the earliest place in the line: with "PIX" at 0 and "TARIFA" at 1, both of kind 2,
    // the treated line "TARIFA PIX" first finds 1 at position 0, then 0 at position 7, and the
    // answer is "PIX".
    const RelacaoDescricaoLista* QueSeAplica(const std::string& descricao) const {
        const auto tratada = Funcoes::TratarDescricaoRelacaoExtratoLcto(descricao);
        const std::string_view t = tratada;
        std::size_t primeira = kNenhuma;
        if (const auto igual = iguais_.find(t); igual != iguais_.end()) primeira = igual->second;
        // Without relations of kind 2 `prefixo_` is 0 and the scan is skipped. The bound stops
        // where fewer bytes remain than the shortest text has, so no match is missed.
        for (std::size_t p = 0; prefixo_ > 0 && p + prefixo_ <= t.size(); ++p) {
            // A cheap test on one byte spares the hash lookup at positions where no relation
            // starts.
            if (!inicios_.test(static_cast<unsigned char>(t[p]))) continue;
            const auto inicio = porInicio_.find(t.substr(p, prefixo_));
            if (inicio == porInicio_.end()) continue;
            for (const auto i : inicio->second) {
                // Indexes in a bucket ascend, so from here on none can beat the relation already
                // found.
                if (i >= primeira) break;
                // The bucket only proves the first `prefixo_` bytes equal; the whole text still
                // has to fit at this position.
                if (t.substr(p).starts_with(relacoes_[i].descricao)) {
                    primeira = i;
                    break;
                }
            }
        }
        return primeira == kNenhuma ? nullptr : &relacoes_[primeira];
    }

private:
    // Being the largest value, it loses to any real index, so the first match found passes the `i
    // >= primeira` test.
    static constexpr std::size_t kNenhuma = static_cast<std::size_t>(-1);
    const std::vector<RelacaoDescricaoLista>& relacoes_;
    std::size_t prefixo_ = 0;
    // The first relation of kind 1 of each text.
    std::unordered_map<std::string_view, std::size_t> iguais_;
    // Relations of kind 2 by the first bytes of their text, in description order.
    std::unordered_map<std::string_view, std::vector<std::size_t>> porInicio_;
    // Bytes with which at least one indexed text of kind 2 begins.
    std::bitset<256> inicios_;
};

} // namespace

// The values are added in the order their names appear in the text built here: :empresa, :inicio,
// :fim, then :conta and :tipo when used. A new filter must add its condition and its value at the
// same place in that sequence.
ConsultaListaConferencia ListaLctosExtrato::Selecao(std::string_view colunas,
                                                    const TConciliacaoBancariaParams& params) const {
    const auto& v = variante_;
    ConsultaListaConferencia consulta{.valores = {fw::Variant(params.CodigoEmpresa),
                                                  fw::Variant(params.DataInicial),
                                                  fw::Variant(params.DataFinal)}};
    std::string filtros;
    // An account code of 0 or less lists the lines of all the company's bank accounts.
    if (params.CodigoContaBancaria > 0) {
        filtros += " and B.CODIGOCONTABANCARIA = :conta";
        consulta.valores.emplace_back(static_cast<long long>(params.CodigoContaBancaria));
    }
    // A null flag counts as open; without the `coalesce` the comparison would yield null and the
    // line would vanish from the list.
    if (params.ExibirLctoConciliado == 0) filtros += " and coalesce(C.CONCILLCTOCTB, '0') <> '1'";
    // Type 0 is a filter like the others; only a negative code means all types.
    if (v.porTipoInvestimento && params.CodigoInvestimento >= 0) {
        filtros += " and C.TIPOINVESTIMENTO = :tipo";
        consulta.valores.emplace_back(params.CodigoInvestimento);
    }
    // For investments the account's row must also match the line's type, or a line would come back
    // once for each type its account is registered with.
    consulta.sql = fmt::format(
        "select {colunas} from {linha} C join ({contas}) B on B.CODIGOEMPRESA = C.CODIGOEMPRESA and "
        "B.CODIGOESTAB = C.CODIGOESTAB and B.CONTACTB = C.CONTACTB{tipo} where C.CODIGOEMPRESA = :empresa "
        "and C.{dt} between :inicio and :fim{filtros}",
        fmt::arg("colunas", colunas), fmt::arg("dt", v.colunaData), fmt::arg("linha", v.tabelaLinha),
        fmt::arg("contas", v.contasDaConta),
        fmt::arg("tipo", v.porTipoInvestimento ? " and B.TIPOINVESTIMENTO = C.TIPOINVESTIMENTO" : ""),
        fmt::arg("filtros", filtros));
    return consulta;
}

ConsultaListaConferencia ListaLctosExtrato::Consulta(std::string_view colunas,
                                                     const TConciliacaoBancariaParams& params) const {
    auto consulta = Selecao(colunas, params);
    consulta.sql += " order by " + Ordem();
    return consulta;
}

// After date and stored description come the remaining fields of the line's key, so lines alike in
// both keep a fixed order and their running balances do not shift between loads.
std::string ListaLctosExtrato::Ordem() const {
    const auto& v = variante_;
    return fmt::format("C.{dt}, C.{ds}, C.CONTACTB, C.CODIGOESTAB, C.{sq}", fmt::arg("dt", v.colunaData),
                       fmt::arg("sq", v.colunaSequencia), fmt::arg("ds", v.colunaDescricao));
}

// True only when reconciled lines are shown and one account is chosen, plus one type for
// investments. Without a chosen account or type the list mixes several, and its total is not that
// of a single statement.
bool ListaLctosExtrato::ListaOPeriodoInteiro(const TConciliacaoBancariaParams& params) const {
    return params.CodigoContaBancaria > 0 && params.ExibirLctoConciliado != 0 &&
           (!variante_.porTipoInvestimento || params.CodigoInvestimento >= 0);
}

std::vector<LinhaExtratoConferencia>
ListaLctosExtrato::Carregar(fw::Conexao& con, const TConciliacaoBancariaParams& params) const {
    const auto& v = variante_;
    // The reader below goes by position: 0 to 10 are fixed here, and `colunasProprias` must supply
    // 11 to 16 as category, name, federal registration, operation date, investment type and
    // movement type in every variant.
    const auto consulta = Consulta(
        fmt::format("C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.{dt}, C.{sq}, C.{ds}, C.{dc}, C.{id}, "
                    "C.VALORLCTO, C.NATURLCTO, C.CONCILLCTOCTB, {proprias}",
                    fmt::arg("dt", v.colunaData), fmt::arg("sq", v.colunaSequencia),
                    fmt::arg("ds", v.colunaDescricao), fmt::arg("dc", v.colunaDocumento),
                    fmt::arg("id", v.colunaIdentificador), fmt::arg("proprias", v.colunasProprias)),
        params);
    // The side reads come first: on PostgreSQL a query run while the lines are open would make the driver
    // hold every remaining line in memory first.
    const bool geraNome = GeraNomeDescricaoLista(con, params.CodigoEmpresa);
    const auto relacoes = CarregarRelacoesLista(con, params.CodigoEmpresa);
    // Each search refers to a vector inside `relacoes`, which is therefore declared first and not
    // changed afterwards.
    std::map<std::int64_t, BuscaRelacoesLista> buscas;
    for (const auto& [conta, daConta] : relacoes)
        buscas.try_emplace(conta, daConta);
    const auto investimentos = v.porTipoInvestimento
                                   ? CarregarInvestimentosLista(con, params.CodigoEmpresa)
                                   : std::map<std::pair<std::int64_t, int>, ContrapartidaLista>{};
    const auto fornecedores = v.contrapartidaPorFornecedor
                                  ? CarregarContasFornecedorExtrato(con, params.CodigoEmpresa)
                                  : std::map<std::string, ContaFornecedorExtrato>{};
    // Every line is kept: read in one piece, each value by its type (a result set would hold a vector of
    // values per line first).
    const auto cmd = fw::ExecutarSQLInteiro(con, consulta.sql, consulta.valores);
    const auto& c = *cmd;
    const auto inteiro = [&c](std::size_t i) { return static_cast<int>(c.GetInt64(i)); };
    const auto data = [&c](std::size_t i) { return c.IsNull(i) ? fw::Data() : c.Valor(i).AsData(); };
    std::vector<LinhaExtratoConferencia> linhas;
    while (cmd->Proximo()) {
        fw::ReservarLinhas(linhas, c);
        auto& linha = linhas.emplace_back();
        linha.chave = {.empresa = inteiro(0),
                       .estab = inteiro(1),
                       .conta = c.GetInt64(2),
                       .data = c.Valor(3).AsData(),
                       .sequencia = c.GetInt64(4)};
        linha.data = linha.chave.data;
        linha.descricao = c.GetTexto(5);
        // Copied before the name is appended, so the stored text stays available.
        linha.descricaoBanco = linha.descricao;
        linha.nome = c.GetTexto(12);
        if (geraNome) linha.descricao += Funcoes::VerificarValorCampo(linha.nome);
        linha.documento = c.GetTexto(6);
        linha.identificador = c.GetTexto(7);
        // Null or anything but -1 counts as 1. The amount's sign follows: 150.00 with nature -1
        // becomes -150.00, and a null amount is zero.
        linha.natureza = !c.IsNull(9) && inteiro(9) == -1 ? -1 : 1;
        const auto valor = c.IsNull(8) ? fw::Decimal() : c.Valor(8).AsDecimal();
        linha.valor = linha.natureza == -1 ? -valor : valor;
        linha.conciliado = c.GetTexto(10) == "1" ? 1 : 0;
        linha.categoria = inteiro(11);
        linha.inscrFederal = c.GetTexto(13);
        linha.dataOperacao = data(14);
        linha.tipoInvestimento = inteiro(15);
        linha.tipoMovInvestimento = inteiro(16);
        linha.id = IdLinhaExtrato(v.tipo, linha.chave);
        // The first source that knows the line decides; a line found in none keeps account 0 and
        // an empty description.
        if (v.porTipoInvestimento) {
            // Description relations give an investment line no counterpart.
            const auto cp = investimentos.find({linha.chave.conta, linha.tipoMovInvestimento});
            if (cp != investimentos.end()) {
                linha.contaCpart = cp->second.conta;
                linha.descrContaCpart = cp->second.descricao;
            }
        } else if (const auto f = fornecedores.find(InscricaoComparavelExtrato(linha.inscrFederal));
                   f != fornecedores.end()) {
            linha.contaCpart = f->second.conta;
            linha.descrContaCpart = f->second.descricao;
        } else if (const auto r = buscas.find(linha.chave.conta); r != buscas.end()) {
            // The text searched is the displayed one, so where the company appends the name, a
            // relation of kind 2 can match on it and one of kind 1 must equal description and name
            // together.
            if (const auto* relacao = r->second.QueSeAplica(linha.descricao)) {
                linha.contaCpart = relacao->contaCpart;
                linha.descrContaCpart = relacao->descrConta;
            }
        }
    }
    cmd->Fechar();
    return linhas;
}

void ListaLctosExtrato::CalcularSaldo(std::vector<LinhaExtratoConferencia>& linhas,
                                      const std::optional<fw::Decimal>& saldoAnterior) {
    fw::Decimal saldo = saldoAnterior.value_or(fw::Decimal());
    for (auto& l : linhas) {
        saldo += l.valor;
        l.saldo = saldo;
    }
}

} // namespace vorn
