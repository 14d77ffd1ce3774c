#include "reconciliation/statement_engine/ConciliacaoExtratoAutomatica.h"

#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ConciliacaoExtratoGerarLctoContabil.h"
#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"
#include "reconciliation/statement_engine/ListaLctosContabeis.h"
#include "reconciliation/statement_engine/ListaLctosExtrato.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace vorn {
namespace {

struct ChaveCandidatoAutomatica {
    std::int64_t conta = 0;
    std::int32_t data = 0;
    std::int64_t centavos = 0;
    friend bool operator==(const ChaveCandidatoAutomatica&, const ChaveCandidatoAutomatica&) = default;
};

struct HashCandidatoAutomatica {
    std::size_t operator()(const ChaveCandidatoAutomatica& c) const noexcept {
        auto h = std::hash<std::int64_t>{}(c.conta);
        h = h * 1000003u ^ std::hash<std::int32_t>{}(c.data);
        return h * 1000003u ^ std::hash<std::int64_t>{}(c.centavos);
    }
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

bool DescricaoConfereAutomatica(int modo, const LinhaExtratoConferencia& linha,
                                const LinhaLctoConferencia& lcto) {
    switch (modo) {
    case 0:
        return true;
    case 1:
        return TVornConciliacaoBancariaFuncoes::PalavrasContidas(
                   DescricaoComparavelAutomatica(lcto.historico),
                   DescricaoComparavelAutomatica(linha.descricaoBanco)) >= 50.0;
    case 2:
        return linha.descricaoBanco == lcto.historico;
    default:
        return false;
    }
}

// An entry whose side is reconciled in any way (with a line, or by another reconciliation) is no candidate.
bool LctoAbertoAutomatica(const LinhaLctoConferencia& lcto) {
    return lcto.flagConciliacao.empty() || lcto.flagConciliacao == "0";
}

bool MesmoLadoAutomatica(const LinhaExtratoConferencia& linha, const LinhaLctoConferencia& lcto) {
    return (linha.natureza == -1) == (lcto.origem == "C");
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
                           const std::vector<LinhaExtratoConferencia>& linhas,
                           const std::vector<LinhaLctoConferencia>& lctos) {
    const CriteriosAutomatica criterios(cfg);
    std::vector<ParConciliacaoExtrato> pares;
    if (!criterios.validos) return pares;
    std::unordered_map<ChaveCandidatoAutomatica, std::vector<std::size_t>, HashCandidatoAutomatica>
        candidatos;
    candidatos.reserve(lctos.size());
    for (std::size_t i = 0; i < lctos.size(); ++i)
        if (LctoAbertoAutomatica(lctos[i]))
            candidatos[criterios.Chave(lctos[i].contaCtb, lctos[i].data, lctos[i].valor)].push_back(i);

    std::vector<bool> usado(lctos.size(), false);
    for (const auto& linha : linhas) {
        const auto achados = candidatos.find(criterios.Chave(linha.chave.conta, linha.data, linha.valor));
        if (achados == candidatos.end()) continue;
        std::optional<std::size_t> outroLado;
        std::optional<std::size_t> escolhido;
        for (const auto i : achados->second) {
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

ConciliacaoExtratoAutomatica& ConciliacaoExtratoAutomatica::Executar() {
    naoConciliados_ = gerados_ = conciliados_ = 0;
    fw::ExigirEmpresas(sessao_, {{empresa_, empresa_}});
    auto& con = sessao_.GetConexao();
    const TConciliacaoBancariaParams params{.CodigoEmpresa = empresa_,
                                            .CodigoContaBancaria = contaBancaria_,
                                            .DataInicial = inicio_,
                                            .DataFinal = fim_,
                                            .ExibirLctoConciliado = 0,
                                            .TipoMovimento = static_cast<int>(variante_.tipo),
                                            .CodigoInvestimento = -1};
    // No bank account, nothing to match (the line list would read every account of the company).
    const auto linhas = contaBancaria_ > 0 ? ListaLctosExtrato(variante_).Carregar(con, params)
                                           : std::vector<LinhaExtratoConferencia>{};
    const auto cfg = CfgConciliacaoAutomatica::Ler(con, empresa_);
    if (!cfg || linhas.empty()) {
        naoConciliados_ = static_cast<int>(linhas.size());
        return *this;
    }
    const auto lctos = ListaLctosContabeis(variante_).Carregar(con, params);
    const auto pares = ParesConciliacaoAutomatica(*cfg, linhas, lctos);
    // The pairs and the entries made for the lines left over agree, or nothing is written.
    fw::Transacao transacao(con);
    ServicoConciliacaoExtrato(sessao_, variante_.tipo).ConciliarPares(pares);
    conciliados_ = static_cast<int>(pares.size());
    naoConciliados_ = static_cast<int>(linhas.size() - pares.size());
    if (cfg->gerarLctoAuto) {
        const auto sobras = SobrasConciliacaoAutomatica(linhas, pares, cfg->gerarComplDescClient);
        ConciliacaoExtratoGerarLctoContabil geracao(sessao_, variante_);
        geracao.LstLctoExtrato(sobras).ValidarRelacionamento(cfg->gerarApenasComRelacao).Executar();
        gerados_ = geracao.QtdLctosContabeisGerados();
        naoConciliados_ -= gerados_;
    }
    transacao.Confirmar();
    return *this;
}

} // namespace vorn
