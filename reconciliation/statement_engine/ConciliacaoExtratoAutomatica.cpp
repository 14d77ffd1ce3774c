#include "reconciliation/statement_engine/ConciliacaoExtratoAutomatica.h"

#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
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

namespace vorn {
namespace {

struct ChaveCandidatoAutomatica {
    std::int64_t conta = 0;
    std::int32_t data = 0;
    std::int64_t centavos = 0;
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
    ChaveCandidatoAutomatica Chave(std::int64_t conta, const fw::Data& data, const fw::Decimal& valor) const {
        return {.conta = conta,
                .data = porData ? data.Serial() : 0,
                .centavos =
                    porValor ? static_cast<std::int64_t>(fw::RoundValor(valor, 2).Abs().Rescale(2).Mantissa())
                             : 0};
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

// An entry whose side is reconciled in any way (with a line, or by another reconciliation) is no candidate.
bool LctoAbertoAutomatica(const LctoPareamentoAutomatico& lcto) {
    return lcto.flag.empty() || lcto.flag == "0";
}

bool MesmoLadoAutomatica(const LinhaPareamentoAutomatico& linha, const LctoPareamentoAutomatico& lcto) {
    return linha.credito == lcto.credito;
}

// A line of the conference's list as the matching compares it.
LinhaPareamentoAutomatico LinhaPareamentoDe(const LinhaExtratoConferencia& l) {
    return {.chave = l.chave, .valor = l.valor, .credito = l.natureza == -1, .descricao = l.descricaoBanco};
}

// A text column ("" when null), read without a value in between.
std::string TextoAutomatica(const fw::Comando& cmd, std::size_t coluna) {
    return cmd.GetTexto(coluna);
}

fw::Decimal ValorAutomatica(const fw::Comando& cmd, std::size_t coluna) {
    return cmd.IsNull(coluna) ? fw::Decimal() : cmd.Valor(coluna).AsDecimal();
}

// Only entries of an amount some open line of the list has can meet one: the others are not read. On
// PostgreSQL only, where amounts are exact to the cent, so the database's equality is the key's; SQLite
// keeps them as doubles, which the key rounds to the cent first. The lines' query binds the names the
// entries' query has already bound.
std::string FiltroValoresDasLinhasAutomatica(const fw::Conexao& con,
                                             const VarianteConciliacaoExtrato& variante,
                                             const TConciliacaoBancariaParams& params) {
    if (con.GetDialeto() != fw::Dialeto::PostgreSQL) return {};
    return fmt::format(
        "(B.CONTACTB, coalesce(abs(L.VALORLCTOCTB), 0)) in ({})",
        ListaLctosExtrato(variante).Selecao("C.CONTACTB, coalesce(abs(C.VALORLCTO), 0)", params).sql);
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

} // namespace

std::vector<LinhaPareamentoAutomatico> LinhasPareamentoAutomatico(fw::Conexao& con,
                                                                  const VarianteConciliacaoExtrato& variante,
                                                                  const TConciliacaoBancariaParams& params,
                                                                  bool comDescricao) {
    const auto consulta = ListaLctosExtrato(variante).Consulta(
        fmt::format("C.CODIGOEMPRESA, C.CODIGOESTAB, C.CONTACTB, C.{}, C.{}, C.VALORLCTO, C.NATURLCTO, {}",
                    variante.colunaData, variante.colunaSequencia,
                    comDescricao ? fmt::format("C.{}", variante.colunaDescricao) : std::string("null")),
        params);
    // The run keeps every row it reads: one result, one round trip.
    const auto cmd = fw::ExecutarSQLInteiro(con, consulta.sql, consulta.valores);
    std::vector<LinhaPareamentoAutomatico> linhas;
    while (cmd->Proximo())
        linhas.push_back({.chave = {.empresa = static_cast<int>(cmd->GetInt64(0)),
                                    .estab = static_cast<int>(cmd->GetInt64(1)),
                                    .conta = cmd->GetInt64(2),
                                    .data = cmd->Valor(3).AsData(),
                                    .sequencia = cmd->GetInt64(4)},
                          .valor = ValorAutomatica(*cmd, 5),
                          .credito = !cmd->IsNull(6) && cmd->GetInt64(6) == -1,
                          .descricao = comDescricao ? TextoAutomatica(*cmd, 7) : std::string()});
    cmd->Fechar();
    return linhas;
}

std::vector<LctoPareamentoAutomatico> LctosPareamentoAutomatico(fw::Conexao& con,
                                                                const VarianteConciliacaoExtrato& variante,
                                                                const TConciliacaoBancariaParams& params,
                                                                bool comDescricao, bool porValor) {
    // No relation rows: the matching needs neither the identifiers nor the counterparts. The amount first
    // spares the database comparing histories (under its collation) for all but entries of equal amounts.
    const auto consulta = ListaLctosContabeis(variante).Consulta(
        "L.CODIGOEMPRESA, L.CHAVELCTOCTB, L.DATALCTOCTB, L.VALORLCTOCTB, B.CONTACTB, L.CONTACTBDEB, case "
        "when "
        "B.CONTACTB = L.CONTACTBDEB then L.LCTOCONCILDEB else L.LCTOCONCILCRED end, " +
            std::string(comDescricao ? "L.COMPLHIST" : "null"),
        params, con.GetDialeto(), false, porValor ? "abs(L.VALORLCTOCTB)" : "",
        porValor ? FiltroValoresDasLinhasAutomatica(con, variante, params) : std::string());
    const auto cmd = fw::ExecutarSQLInteiro(con, consulta.sql, consulta.valores);
    std::vector<LctoPareamentoAutomatico> lctos;
    while (cmd->Proximo()) {
        const auto conta = cmd->GetInt64(4);
        // A missing debit account reads 0: the account then stands on the credit side.
        lctos.push_back({.chave = {.empresa = static_cast<int>(cmd->GetInt64(0)), .chave = cmd->GetInt64(1)},
                         .conta = conta,
                         .data = cmd->Valor(2).AsData(),
                         .valor = ValorAutomatica(*cmd, 3),
                         .credito = cmd->GetInt64(5) != conta,
                         .flag = TextoAutomatica(*cmd, 6),
                         .historico = comDescricao ? TextoAutomatica(*cmd, 7) : std::string()});
    }
    cmd->Fechar();
    return lctos;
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
        if (LctoAbertoAutomatica(lctos[i]))
            candidatos.push_back({criterios.Chave(lctos[i].conta, lctos[i].data, lctos[i].valor), i});
    std::sort(candidatos.begin(), candidatos.end());

    std::vector<bool> usado(lctos.size(), false);
    for (const auto& linha : linhas) {
        // The key's first candidate: the entry index never precedes 0.
        const CandidatoAutomatica procurado{criterios.Chave(linha.chave.conta, linha.chave.data, linha.valor),
                                            0};
        auto proximo = std::lower_bound(candidatos.begin(), candidatos.end(), procurado);
        std::optional<std::size_t> outroLado;
        std::optional<std::size_t> escolhido;
        for (; proximo != candidatos.end() && proximo->chave == procurado.chave; ++proximo) {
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
    return Parear(*cfg, LinhasPareamentoAutomatico(con, variante_, Params(), cfg->descricao != 0));
}

std::vector<ParConciliacaoExtrato>
ConciliacaoExtratoAutomatica::Parear(const CfgConciliacaoAutomatica& cfg,
                                     const std::vector<LinhaPareamentoAutomatico>& linhas) const {
    if (linhas.empty()) return {};
    return ParesConciliacaoAutomatica(cfg, linhas,
                                      LctosPareamentoAutomatico(sessao_.GetConexao(), variante_, Params(),
                                                                cfg.descricao != 0,
                                                                CriteriosAutomatica(cfg).porValor));
}

ConciliacaoExtratoAutomatica& ConciliacaoExtratoAutomatica::Executar() {
    naoConciliados_ = gerados_ = conciliados_ = 0;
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
        linhas = LinhasPareamentoAutomatico(con, variante_, Params(), cfg && cfg->descricao != 0);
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
        naoConciliados_ -= gerados_;
    }
    transacao.Confirmar();
    return *this;
}

} // namespace vorn
