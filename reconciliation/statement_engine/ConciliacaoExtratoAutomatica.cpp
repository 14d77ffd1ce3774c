#include "reconciliation/statement_engine/ConciliacaoExtratoAutomatica.h"

#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/base/ChaveTexto.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/AberturaLeitura.h"
#include "framework/db/ArrayPostgres.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoGerarLctoContabil.h"
#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"
#include "reconciliation/statement_engine/ListaLctosContabeis.h"
#include "reconciliation/statement_engine/ListaLctosExtrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <map>
#include <tuple>
#include <unordered_map>

namespace vorn {
namespace {

// Whole cents without sign: amounts are compared after rounding to the cent.
std::int64_t CentavosAutomatica(const fw::Decimal& valor) {
    return static_cast<std::int64_t>(fw::RoundValor(valor, 2).Abs().Rescale(2).Mantissa());
}

// In the order the entries come on PostgreSQL (account, amount, date): there they need no sorting.
struct ChaveCandidatoAutomatica {
    std::int64_t conta = 0;
    std::int64_t centavos = 0;
    std::int32_t data = 0;
    friend auto operator<=>(const ChaveCandidatoAutomatica&, const ChaveCandidatoAutomatica&) = default;
};

// An open entry under its key; sorted by key, then by the entry list's order.
struct CandidatoAutomatica {
    ChaveCandidatoAutomatica chave;
    std::size_t lcto = 0;
    friend auto operator<=>(const CandidatoAutomatica&, const CandidatoAutomatica&) = default;
};

// The settings' date and value criteria: which parts the key holds, or none can hold at all.
struct CriteriosAutomatica {
    bool porData = false;
    bool porValor = false;
    bool validos = false;

    explicit CriteriosAutomatica(const CfgConciliacaoAutomatica& cfg)
        : porData(cfg.data == "1"), porValor(cfg.valor == "1"),
          validos((cfg.data == "0" || porData) && (cfg.valor == "0" || porValor) && cfg.descricao >= 0 &&
                  cfg.descricao <= 2) {}

    // Amounts are compared without sign: files with unreliable signs rely on it.
    ChaveCandidatoAutomatica Chave(std::int64_t conta, const fw::Data& data, std::int64_t centavos) const {
        return {.conta = conta, .centavos = porValor ? centavos : 0, .data = porData ? data.Serial() : 0};
    }
};

std::string DescricaoComparavelAutomatica(std::string_view texto) {
    return fw::Trim(fw::LimparAcentuacao(texto));
}

bool DescricaoConfereAutomatica(int modo, const LinhaPareamentoAutomatico& linha,
                                const LctoPareamentoAutomatico& lcto) {
    switch (modo) {
    case 0:
        return true;
    case 1:
        return TVornConciliacaoBancariaFuncoes::PalavrasContidas(
                   DescricaoComparavelAutomatica(lcto.historico),
                   DescricaoComparavelAutomatica(linha.descricao)) >= 50.0;
    case 2:
        return linha.descricao == lcto.historico;
    default:
        return false;
    }
}

bool MesmoLadoAutomatica(const LinhaPareamentoAutomatico& linha, const LctoPareamentoAutomatico& lcto) {
    return linha.credito == lcto.credito;
}

// A line of the conference's list as the matching compares it.
LinhaPareamentoAutomatico LinhaPareamentoDe(const LinhaExtratoConferencia& l) {
    return {.chave = l.chave,
            .centavos = CentavosAutomatica(l.valor),
            .credito = l.natureza == -1,
            .descricao = l.descricaoBanco};
}

// A text column ("" when null), read without a value in between.
std::string TextoAutomatica(const fw::Comando& cmd, std::size_t coluna) {
    return cmd.GetTexto(coluna);
}

// A null amount reads 0.
std::int64_t CentavosAutomatica(const fw::Comando& cmd, std::size_t coluna) {
    return CentavosAutomatica(cmd.GetDecimal(coluna));
}

// Only entries of an amount some open line has can meet one: the others are not read. On PostgreSQL only,
// where amounts are exact to the cent, so the database's equality is the key's; SQLite keeps them as doubles,
// which the key rounds to the cent first. The lines are read already: their amounts go bound as one array
// rather than the lines read a second time. A semi-join on the array, not `= any`: the statement is kept
// prepared, and a generic plan compares `= any` with a bound array element by element on every entry.
constexpr const char* kFiltroValoresDasLinhasAutomatica =
    "coalesce(abs(L.VALORLCTOCTB), 0) in (select unnest(cast(:valores as numeric[])))";

// The lines' distinct amounts without sign, as an array's text ("{10.00,12.34}").
std::string ValoresDasLinhasAutomatica(const std::vector<LinhaPareamentoAutomatico>& linhas) {
    std::vector<std::int64_t> centavos;
    centavos.reserve(linhas.size());
    for (const auto& l : linhas)
        centavos.push_back(l.centavos);
    // Lines of one account come by amount already.
    if (!std::is_sorted(centavos.begin(), centavos.end())) std::sort(centavos.begin(), centavos.end());
    centavos.erase(std::unique(centavos.begin(), centavos.end()), centavos.end());
    // Each amount written by hand: a format string parsed per amount cost more than the rest of the text.
    fw::ArrayPostgres valores;
    std::string numero;
    for (const auto c : centavos) {
        numero.clear();
        fw::AcrescentarNumeroChave(numero, c / 100);
        numero += '.';
        numero += static_cast<char>('0' + c % 100 / 10);
        numero += static_cast<char>('0' + c % 10);
        valores.Adicionar(numero);
    }
    return valores.Texto();
}

// The entries of the list's company.
std::vector<LctoPareamentoAutomatico> LerLctosAutomatica(fw::Conexao& con,
                                                         const ConsultaListaConferencia& consulta,
                                                         int empresa, bool comDescricao) {
    const auto cmd = fw::ExecutarSQLInteiro(con, consulta.sql, consulta.valores);
    std::vector<LctoPareamentoAutomatico> lctos;
    while (cmd->Proximo()) {
        fw::ReservarLinhas(lctos, *cmd);
        const auto conta = cmd->GetInt64(3);
        // A missing debit account reads 0: the account then stands on the credit side.
        lctos.push_back({.chave = {.empresa = empresa, .chave = cmd->GetInt64(0)},
                         .conta = conta,
                         .centavos = CentavosAutomatica(*cmd, 2),
                         .data = cmd->Valor(1).AsData(),
                         .credito = cmd->GetInt64(4) != conta,
                         // A side reconciled in any way (with a line, or by another reconciliation) is
                         // no candidate.
                         .aberto = FlagAbertaConciliacao(TextoAutomatica(*cmd, 5)),
                         .historico = comDescricao ? TextoAutomatica(*cmd, 6) : std::string()});
    }
    cmd->Fechar();
    return lctos;
}

// The positions of `posicoes` (sorted by the matching's key) that tie with a neighbour on it.
template <class Posicao>
std::vector<const Posicao*> EmpatadasAutomatica(const std::vector<Posicao>& posicoes) {
    std::vector<const Posicao*> empatadas;
    for (std::size_t i = 1; i < posicoes.size(); ++i)
        if (posicoes[i].Empata(posicoes[i - 1])) {
            if (empatadas.empty() || empatadas.back() != &posicoes[i - 1])
                empatadas.push_back(&posicoes[i - 1]);
            empatadas.push_back(&posicoes[i]);
        }
    return empatadas;
}

// Each run of `posicoes` that ties on the key put in the database's order, `noBanco` giving a position's
// place in it.
template <class Posicao, class NoBanco>
void OrdenarEmpatesAutomatica(std::vector<Posicao>& posicoes, NoBanco noBanco) {
    for (auto inicio = posicoes.begin(); inicio != posicoes.end();) {
        auto fim =
            std::find_if(inicio, posicoes.end(), [&inicio](const Posicao& p) { return !p.Empata(*inicio); });
        if (fim - inicio > 1)
            std::sort(inicio, fim,
                      [&noBanco](const auto& a, const auto& b) { return noBanco(a) < noBanco(b); });
        inicio = fim;
    }
}

// The items in the order of their positions.
template <class Item, class Posicao>
void ReordenarAutomatica(std::vector<Item>& itens, const std::vector<Posicao>& posicoes) {
    // Read in that order already (entries keyed in the order they were posted): nothing to move.
    if (std::is_sorted(posicoes.begin(), posicoes.end(),
                       [](const Posicao& a, const Posicao& b) { return a.item < b.item; }))
        return;
    std::vector<Item> ordenados;
    ordenados.reserve(itens.size());
    for (const auto& p : posicoes)
        ordenados.push_back(std::move(itens[p.item]));
    itens = std::move(ordenados);
}

// Where an entry stands in the list's order among those of its account, amount and date.
struct PosicaoLctoAutomatica {
    std::int64_t conta = 0;
    std::int64_t centavos = 0;
    std::int32_t data = 0;
    std::int64_t chave = 0;
    std::size_t item = 0;

    bool Empata(const PosicaoLctoAutomatica& o) const {
        return conta == o.conta && centavos == o.centavos && data == o.data;
    }
};

// The entries' keys as one bound value: a PostgreSQL array's text, or on SQLite a JSON array its json_each
// reads. Numbers only, written by us.
std::string ChavesEmpatadasAutomatica(fw::Dialeto dialeto,
                                      const std::vector<const PosicaoLctoAutomatica*>& empatadas) {
    if (dialeto == fw::Dialeto::PostgreSQL) {
        fw::ArrayPostgres chaves;
        for (const auto* p : empatadas)
            chaves.Adicionar(p->chave);
        return chaves.Texto();
    }
    std::string chaves = "[";
    for (const auto* p : empatadas) {
        if (chaves.size() > 1) chaves += ',';
        chaves += std::to_string(p->chave);
    }
    return chaves + "]";
}

// The list's order of the given entries of one company, by the database, which alone orders their
// histories as the list does (under its collation): each key's place in that order.
std::unordered_map<std::int64_t, std::size_t>
OrdemDoBancoAutomatica(fw::Conexao& con, int empresa,
                       const std::vector<const PosicaoLctoAutomatica*>& empatadas) {
    const auto dialeto = con.GetDialeto();
    const auto cmd = fw::ExecutarSQLInteiro(
        con,
        fmt::format("select L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOEMPRESA = :empresa and "
                    "L.CHAVELCTOCTB {} order by {}",
                    dialeto == fw::Dialeto::PostgreSQL ? "= any(cast(:chaves as bigint[]))"
                                                       : "in (select value from json_each(:chaves))",
                    kOrdemListaLctosContabeis),
        {fw::Variant(empresa), fw::Variant(ChavesEmpatadasAutomatica(dialeto, empatadas))});
    std::unordered_map<std::int64_t, std::size_t> ordem;
    ordem.reserve(empatadas.size());
    while (cmd->Proximo())
        ordem.emplace(cmd->GetInt64(0), ordem.size());
    cmd->Fechar();
    return ordem;
}

// Entries read in no order, put in the list's order wherever a key of the matching can hold two of them
// (one account, one amount without sign and, when dates are compared, one date): by date and key, and
// where two or more share the date too, by the database. A key holds entries of one amount only, so the
// order across amounts does not matter.
void OrdenarLctosAutomatica(fw::Conexao& con, int empresa, std::vector<LctoPareamentoAutomatico>& lctos) {
    std::vector<PosicaoLctoAutomatica> posicoes;
    posicoes.reserve(lctos.size());
    for (std::size_t i = 0; i < lctos.size(); ++i)
        posicoes.push_back({.conta = lctos[i].conta,
                            .centavos = lctos[i].centavos,
                            .data = lctos[i].data.Serial(),
                            .chave = lctos[i].chave.chave,
                            .item = i});
    std::sort(posicoes.begin(), posicoes.end(),
              [](const PosicaoLctoAutomatica& a, const PosicaoLctoAutomatica& b) {
                  return std::tie(a.conta, a.centavos, a.data, a.chave) <
                         std::tie(b.conta, b.centavos, b.data, b.chave);
              });
    if (const auto empatadas = EmpatadasAutomatica(posicoes); !empatadas.empty()) {
        const auto ordem = OrdemDoBancoAutomatica(con, empresa, empatadas);
        // An entry deleted meanwhile by another session is no longer listed: last.
        OrdenarEmpatesAutomatica(posicoes, [&ordem](const PosicaoLctoAutomatica& p) {
            const auto o = ordem.find(p.chave);
            return o == ordem.end() ? ordem.size() : o->second;
        });
    }
    ReordenarAutomatica(lctos, posicoes);
}

// Where a line stands in the list's order among those of its account, amount and date.
struct PosicaoLinhaAutomatica {
    std::int64_t conta = 0;
    std::int64_t centavos = 0;
    std::int32_t data = 0;
    int estab = 0;
    std::int64_t sequencia = 0;
    std::size_t item = 0;

    bool Empata(const PosicaoLinhaAutomatica& o) const {
        return conta == o.conta && centavos == o.centavos && data == o.data;
    }
    auto Chave() const { return std::tuple(estab, conta, data, sequencia); }
};

// The lines' keys as bound values: on PostgreSQL an array's text per column, on SQLite one JSON array of
// [establishment, account, date, sequence] its json_each reads. Numbers and ISO dates only, written by us.
std::vector<fw::Variant>
LinhasEmpatadasAutomatica(fw::Dialeto dialeto, const std::vector<const PosicaoLinhaAutomatica*>& empatadas) {
    if (dialeto == fw::Dialeto::PostgreSQL) {
        fw::ArrayPostgres estabs, contas, datas, sequencias;
        for (const auto* p : empatadas) {
            estabs.Adicionar(p->estab);
            contas.Adicionar(p->conta);
            datas.Adicionar(fw::Data::FromSerial(p->data).ToISO());
            sequencias.Adicionar(p->sequencia);
        }
        return {fw::Variant(estabs.Texto()), fw::Variant(contas.Texto()), fw::Variant(datas.Texto()),
                fw::Variant(sequencias.Texto())};
    }
    std::string linhas = "[";
    for (const auto* p : empatadas)
        linhas += fmt::format("{}[{},{},\"{}\",{}]", linhas.size() > 1 ? "," : "", p->estab, p->conta,
                              fw::Data::FromSerial(p->data).ToISO(), p->sequencia);
    return {fw::Variant(linhas + "]")};
}

// The list's order of the given lines of one company, by the database (their descriptions under the
// column's collation): each line's place in that order.
std::map<std::tuple<int, std::int64_t, std::int32_t, std::int64_t>, std::size_t>
OrdemDasLinhasNoBancoAutomatica(fw::Conexao& con, const VarianteConciliacaoExtrato& variante, int empresa,
                                const std::vector<const PosicaoLinhaAutomatica*>& empatadas) {
    const auto& v = variante;
    const bool pg = con.GetDialeto() == fw::Dialeto::PostgreSQL;
    auto valores = LinhasEmpatadasAutomatica(con.GetDialeto(), empatadas);
    valores.insert(valores.begin(), fw::Variant(empresa));
    const auto cmd = fw::ExecutarSQLInteiro(
        con,
        fmt::format(
            "select C.CODIGOESTAB, C.CONTACTB, C.{dt}, C.{sq} from {tabela} C where C.CODIGOEMPRESA = "
            ":empresa and (C.CODIGOESTAB, C.CONTACTB, C.{dt}, C.{sq}) in ({chaves}) order by {ordem}",
            fmt::arg("dt", v.colunaData), fmt::arg("sq", v.colunaSequencia),
            fmt::arg("tabela", v.tabelaLinha),
            fmt::arg(
                "chaves",
                pg ? "select * from unnest(cast(:estabs as integer[]), cast(:contas as bigint[]), "
                     "cast(:datas as date[]), cast(:sequencias as bigint[]))"
                   : "select value ->> 0, value ->> 1, value ->> 2, value ->> 3 from json_each(:linhas)"),
            fmt::arg("ordem", ListaLctosExtrato(v).Ordem())),
        valores);
    std::map<std::tuple<int, std::int64_t, std::int32_t, std::int64_t>, std::size_t> ordem;
    while (cmd->Proximo())
        ordem.emplace(std::tuple(static_cast<int>(cmd->GetInt64(0)), cmd->GetInt64(1),
                                 cmd->Valor(2).AsData().Serial(), cmd->GetInt64(3)),
                      ordem.size());
    cmd->Fechar();
    return ordem;
}

// Lines read in no order, put in the list's order wherever a key of the matching can hold two of them, as
// the entries are: by date, and where two or more share the date too, by the database. The pairs then come
// by account and amount, not in the list's order.
void OrdenarLinhasAutomatica(fw::Conexao& con, const VarianteConciliacaoExtrato& variante, int empresa,
                             std::vector<LinhaPareamentoAutomatico>& linhas) {
    std::vector<PosicaoLinhaAutomatica> posicoes;
    posicoes.reserve(linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i)
        posicoes.push_back({.conta = linhas[i].chave.conta,
                            .centavos = linhas[i].centavos,
                            .data = linhas[i].chave.data.Serial(),
                            .estab = linhas[i].chave.estab,
                            .sequencia = linhas[i].chave.sequencia,
                            .item = i});
    std::sort(posicoes.begin(), posicoes.end(),
              [](const PosicaoLinhaAutomatica& a, const PosicaoLinhaAutomatica& b) {
                  return std::tie(a.conta, a.centavos, a.data, a.estab, a.sequencia) <
                         std::tie(b.conta, b.centavos, b.data, b.estab, b.sequencia);
              });
    if (const auto empatadas = EmpatadasAutomatica(posicoes); !empatadas.empty()) {
        const auto ordem = OrdemDasLinhasNoBancoAutomatica(con, variante, empresa, empatadas);
        // A line deleted meanwhile by another session is no longer listed: last.
        OrdenarEmpatesAutomatica(posicoes, [&ordem](const PosicaoLinhaAutomatica& p) {
            const auto o = ordem.find(p.Chave());
            return o == ordem.end() ? ordem.size() : o->second;
        });
    }
    ReordenarAutomatica(linhas, posicoes);
}

// The lines no entry was paired with, as entry generation takes them.
std::vector<TRecLctoExtrato> SobrasConciliacaoAutomatica(const std::vector<LinhaExtratoConferencia>& linhas,
                                                         const std::vector<ParConciliacaoExtrato>& pares,
                                                         bool complDescClient) {
    std::vector<TRecLctoExtrato> sobras;
    std::size_t p = 0;
    for (const auto& l : linhas) {
        // The pairs keep the lines' order.
        if (p < pares.size() && pares[p].linha == l.chave) {
            ++p;
            continue;
        }
        sobras.push_back(RecLctoExtratoDe(
            l,
            l.descricaoBanco + (complDescClient ? TVornConciliacaoBancariaFuncoes::VerificarValorCampo(l.nome)
                                                : std::string())));
    }
    return sobras;
}

// A line's key and its place in the lines' list.
struct ChaveLinhaAutomatica {
    ChaveCandidatoAutomatica chave;
    std::size_t linha = 0;
    friend auto operator<=>(const ChaveLinhaAutomatica&, const ChaveLinhaAutomatica&) = default;
};

// Where each line's key starts among the candidates (sorted by key): the lines' keys sorted once and walked
// beside the candidates, rather than one search per line over every entry, which past the processor's cache
// costs a miss at nearly every step.
std::vector<std::size_t> InicioDasLinhasAutomatica(const CriteriosAutomatica& criterios,
                                                   const std::vector<LinhaPareamentoAutomatico>& linhas,
                                                   const std::vector<CandidatoAutomatica>& candidatos) {
    std::vector<ChaveLinhaAutomatica> chaves;
    chaves.reserve(linhas.size());
    for (std::size_t l = 0; l < linhas.size(); ++l)
        chaves.push_back(
            {criterios.Chave(linhas[l].chave.conta, linhas[l].chave.data, linhas[l].centavos), l});
    if (!std::is_sorted(chaves.begin(), chaves.end())) std::sort(chaves.begin(), chaves.end());
    std::vector<std::size_t> inicios(linhas.size());
    std::size_t c = 0;
    for (const auto& k : chaves) {
        while (c < candidatos.size() && candidatos[c].chave < k.chave)
            ++c;
        inicios[k.linha] = c;
    }
    return inicios;
}

} // namespace

std::vector<LinhaPareamentoAutomatico> LinhasPareamentoAutomatico(fw::Conexao& con,
                                                                  const VarianteConciliacaoExtrato& variante,
                                                                  const TConciliacaoBancariaParams& params,
                                                                  bool comDescricao, bool porValor) {
    // The company is the list's own: not read back.
    const ListaLctosExtrato lista(variante);
    const auto colunas =
        fmt::format("C.CODIGOESTAB, C.CONTACTB, C.{}, C.{}, C.VALORLCTO, C.NATURLCTO{}", variante.colunaData,
                    variante.colunaSequencia,
                    comDescricao ? fmt::format(", C.{}", variante.colunaDescricao) : std::string());
    // As the entries: only lines of one amount compete for one entry, so the database sorts (descriptions
    // under its collation) only those that tie.
    const bool semOrdem = porValor;
    // Past the page cache the lines' pages are read in place, not copied in.
    const fw::EscopoMapaArquivoSQLite mapa(con);
    const auto consulta = semOrdem ? lista.Selecao(colunas, params) : lista.Consulta(colunas, params);
    // The run keeps every row it reads: one result, one round trip.
    const auto cmd = fw::ExecutarSQLInteiro(con, consulta.sql, consulta.valores);
    std::vector<LinhaPareamentoAutomatico> linhas;
    while (cmd->Proximo()) {
        fw::ReservarLinhas(linhas, *cmd);
        linhas.push_back({.chave = {.empresa = params.CodigoEmpresa,
                                    .estab = static_cast<int>(cmd->GetInt64(0)),
                                    .conta = cmd->GetInt64(1),
                                    .data = cmd->Valor(2).AsData(),
                                    .sequencia = cmd->GetInt64(3)},
                          .centavos = CentavosAutomatica(*cmd, 4),
                          .credito = !cmd->IsNull(5) && cmd->GetInt64(5) == -1,
                          .descricao = comDescricao ? TextoAutomatica(*cmd, 6) : std::string()});
    }
    cmd->Fechar();
    if (semOrdem) OrdenarLinhasAutomatica(con, variante, params.CodigoEmpresa, linhas);
    return linhas;
}

std::vector<LctoPareamentoAutomatico> LctosPareamentoAutomatico(
    fw::Conexao& con, const VarianteConciliacaoExtrato& variante, const TConciliacaoBancariaParams& params,
    const std::vector<LinhaPareamentoAutomatico>& linhas, bool comDescricao, bool porValor) {
    // No relation rows: the matching needs neither the identifiers nor the counterparts. The company is the
    // list's own.
    const ListaLctosContabeis lista(variante);
    const auto colunas =
        "L.CHAVELCTOCTB, L.DATALCTOCTB, L.VALORLCTOCTB, B.CONTACTB, L.CONTACTBDEB, case when B.CONTACTB = "
        "L.CONTACTBDEB then L.LCTOCONCILDEB else L.LCTOCONCILCRED end" +
        std::string(comDescricao ? ", L.COMPLHIST" : "");
    // Past the page cache the entries' pages (and the indexes' read for their row numbers) are read in place,
    // not copied in.
    const fw::EscopoMapaArquivoSQLite mapa(con);
    if (porValor) {
        // Only entries of one amount can meet one line: sorting them all, histories under the database's
        // collation, would order mostly entries no key holds together (and on SQLite, past its cache, spill
        // the sort to a file). Read in no order, then ordered where they tie.
        const bool pg = con.GetDialeto() == fw::Dialeto::PostgreSQL;
        auto consulta = lista.Selecao(colunas, params, con.GetDialeto(), false,
                                      pg ? kFiltroValoresDasLinhasAutomatica : "");
        if (pg) consulta.valores.emplace_back(ValoresDasLinhasAutomatica(linhas));
        auto lctos = LerLctosAutomatica(con, consulta, params.CodigoEmpresa, comDescricao);
        OrdenarLctosAutomatica(con, params.CodigoEmpresa, lctos);
        return lctos;
    }
    // The amount first spares the database comparing histories (under its collation) for all but entries
    // of equal amounts.
    return LerLctosAutomatica(
        con, lista.Consulta(colunas, params, con.GetDialeto(), false, porValor ? "abs(L.VALORLCTOCTB)" : ""),
        params.CodigoEmpresa, comDescricao);
}

std::optional<CfgConciliacaoAutomatica> CfgConciliacaoAutomatica::Ler(fw::Conexao& con, int empresa) {
    const auto rs =
        con.ExecuteQuery("select DATA, VALOR, GERARLCTOAUTO, GERARAPENASLCTOCOMRELAC, "
                         "DESCRICAOBANCARIA, GERARCOMPLDESCCLIENT from CFGCONCILIACAOBANCARIA where "
                         "CODIGOEMPRESA = :empresa",
                         {fw::Variant(empresa)});
    if (rs->RecordCount() == 0) return std::nullopt;
    const auto texto = [&](int c) {
        return rs->Valor(0, c).IsNull() ? std::string() : rs->Valor(0, c).AsString();
    };
    return CfgConciliacaoAutomatica{.data = texto(0),
                                    .valor = texto(1),
                                    .descricao = rs->Valor(0, 4).IsNull() ? -1 : rs->Valor(0, 4).AsInt(),
                                    .gerarLctoAuto = texto(2) == "1",
                                    .gerarApenasComRelacao = texto(3) == "1",
                                    .gerarComplDescClient = texto(5) == "1"};
}

std::vector<ParConciliacaoExtrato>
ParesConciliacaoAutomatica(const CfgConciliacaoAutomatica& cfg,
                           const std::vector<LinhaPareamentoAutomatico>& linhas,
                           const std::vector<LctoPareamentoAutomatico>& lctos) {
    const CriteriosAutomatica criterios(cfg);
    std::vector<ParConciliacaoExtrato> pares;
    if (!criterios.validos) return pares;
    // A sorted index rather than a hash of vectors: one allocation for every entry.
    std::vector<CandidatoAutomatica> candidatos;
    candidatos.reserve(lctos.size());
    for (std::size_t i = 0; i < lctos.size(); ++i)
        if (lctos[i].aberto)
            candidatos.push_back({criterios.Chave(lctos[i].conta, lctos[i].data, lctos[i].centavos), i});
    if (!std::is_sorted(candidatos.begin(), candidatos.end()))
        std::sort(candidatos.begin(), candidatos.end());

    const auto inicios = InicioDasLinhasAutomatica(criterios, linhas, candidatos);
    std::vector<bool> usado(lctos.size(), false);
    for (std::size_t l = 0; l < linhas.size(); ++l) {
        const auto& linha = linhas[l];
        const auto chave = criterios.Chave(linha.chave.conta, linha.chave.data, linha.centavos);
        std::optional<std::size_t> outroLado;
        std::optional<std::size_t> escolhido;
        for (auto proximo = candidatos.begin() + static_cast<std::ptrdiff_t>(inicios[l]);
             proximo != candidatos.end() && proximo->chave == chave; ++proximo) {
            const auto i = proximo->lcto;
            if (usado[i] || !DescricaoConfereAutomatica(cfg.descricao, linha, lctos[i])) continue;
            if (MesmoLadoAutomatica(linha, lctos[i])) {
                escolhido = i;
                break;
            }
            if (!outroLado) outroLado = i;
        }
        if (!escolhido) escolhido = outroLado;
        if (!escolhido) continue;
        usado[*escolhido] = true;
        pares.push_back({.linha = linha.chave, .lcto = lctos[*escolhido].chave});
    }
    return pares;
}

TConciliacaoBancariaParams ConciliacaoExtratoAutomatica::Params() const {
    return {.CodigoEmpresa = empresa_,
            .CodigoContaBancaria = contaBancaria_,
            .DataInicial = inicio_,
            .DataFinal = fim_,
            .ExibirLctoConciliado = 0,
            .TipoMovimento = static_cast<int>(variante_.tipo),
            .CodigoInvestimento = -1};
}

std::vector<ParConciliacaoExtrato> ConciliacaoExtratoAutomatica::Pares() const {
    fw::ExigirEmpresas(sessao_, {{empresa_, empresa_}});
    auto& con = sessao_.GetConexao();
    const auto cfg = CfgConciliacaoAutomatica::Ler(con, empresa_);
    // No bank account, nothing to match (the line list would read every account of the company).
    if (!cfg || contaBancaria_ <= 0) return {};
    return Parear(*cfg, LinhasPareamentoAutomatico(con, variante_, Params(), cfg->descricao != 0,
                                                   CriteriosAutomatica(*cfg).porValor));
}

std::vector<ParConciliacaoExtrato>
ConciliacaoExtratoAutomatica::Parear(const CfgConciliacaoAutomatica& cfg,
                                     const std::vector<LinhaPareamentoAutomatico>& linhas) const {
    if (linhas.empty()) return {};
    return ParesConciliacaoAutomatica(cfg, linhas,
                                      LctosPareamentoAutomatico(sessao_.GetConexao(), variante_, Params(),
                                                                linhas, cfg.descricao != 0,
                                                                CriteriosAutomatica(cfg).porValor));
}

ConciliacaoExtratoAutomatica& ConciliacaoExtratoAutomatica::Executar() {
    naoConciliados_ = gerados_ = conciliados_ = semValor_ = 0;
    fw::ExigirEmpresas(sessao_, {{empresa_, empresa_}});
    auto& con = sessao_.GetConexao();
    const auto cfg = CfgConciliacaoAutomatica::Ler(con, empresa_);
    // Entry generation takes the lines left over as the conference lists them; the matching alone reads
    // only what it compares. No bank account, nothing to match (the lists would read every account).
    const bool gerar = cfg && cfg->gerarLctoAuto;
    const auto completas = gerar && contaBancaria_ > 0 ? ListaLctosExtrato(variante_).Carregar(con, Params())
                                                       : std::vector<LinhaExtratoConferencia>{};
    std::vector<LinhaPareamentoAutomatico> linhas;
    if (gerar)
        for (const auto& l : completas)
            linhas.push_back(LinhaPareamentoDe(l));
    else if (contaBancaria_ > 0)
        linhas = LinhasPareamentoAutomatico(con, variante_, Params(), cfg && cfg->descricao != 0,
                                            cfg && CriteriosAutomatica(*cfg).porValor);
    if (!cfg || linhas.empty()) {
        naoConciliados_ = static_cast<int>(linhas.size());
        return *this;
    }
    const auto pares = Parear(*cfg, linhas);
    // The pairs and the entries made for the lines left over agree, or nothing is written.
    fw::Transacao transacao(con);
    ServicoConciliacaoExtrato(sessao_, variante_.tipo).ConciliarPares(pares);
    conciliados_ = static_cast<int>(pares.size());
    naoConciliados_ = static_cast<int>(linhas.size() - pares.size());
    if (gerar) {
        const auto sobras = SobrasConciliacaoAutomatica(completas, pares, cfg->gerarComplDescClient);
        ConciliacaoExtratoGerarLctoContabil geracao(sessao_, variante_);
        geracao.LstLctoExtrato(sobras).ValidarRelacionamento(cfg->gerarApenasComRelacao).Executar();
        gerados_ = geracao.QtdLctosContabeisGerados();
        semValor_ = geracao.QtdLinhasSemValor();
        naoConciliados_ -= gerados_;
    }
    transacao.Confirmar();
    return *this;
}

} // namespace vorn
