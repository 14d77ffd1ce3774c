#include "result_screens/screens/nFrmLctoCtbAnalitico_U.h"

#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kDiferencaZeradaAnalitico = "0,00";

std::string TextoParamAnalitico(const fw::TnDMPowerParam& p, std::string_view alias) {
    auto& processo = const_cast<fw::TnDMPowerParam&>(p);
    return processo.TemParam(alias) ? processo.Param(alias).GetAsString() : std::string();
}

} // namespace

// The process's run stays enabled: the browser's panel loads a transaction through it. The form only
// declares that it offers no run button.
void TnFrmLctoCtbAnalitico::Configurar() {}

bool TnFrmLctoCtbAnalitico::PodeAcrescentar() const {
    return TextoParamAnalitico(Processo(), "pDiferenca") != kDiferencaZeradaAnalitico;
}

std::string TnFrmLctoCtbAnalitico::ValorNovaLinha() const {
    const auto valor = fw::Decimal::TryParseAny(fw::Trim(TextoParamAnalitico(Processo(), "pDiferenca")));
    return valor ? valor->ToString() : std::string();
}

std::string TnFrmLctoCtbAnalitico::GetHistorico(std::string_view codigo) {
    const auto chave = fw::Trim(codigo);
    if (chave.empty()) return {};
    if (const auto it = FDicHistorico.find(chave); it != FDicHistorico.end()) return it->second;
    const auto numero = fw::Decimal::TryParse(chave);
    std::string descricao;
    if (numero) {
        ++leituras_;
        const auto valor = Processo().GetSessao().SQL().PegarValorCampo(
            "HISTORICOCTB", "DESCRHISTCTB", "CODIGOHISTCTB = :pCodigo", {fw::Variant(numero->ToInt64())});
        if (!valor.IsNull()) descricao = valor.AsString();
    }
    FDicHistorico.emplace(chave, descricao);
    return descricao;
}

std::string TnFrmLctoCtbAnalitico::FiltroHistorico(std::int64_t empresa, std::int64_t contaDeb,
                                                   std::int64_t contaCred, const std::string& recebido) {
    const auto grupos = fw::ExecutarSQL(
        Processo().GetSessao().GetConexao(),
        "select CODIGOGRUPOHISTCTB from PLESPGRHISTCTB where CODIGOEMPRESA = :pCodigoEmpresa1 AND CONTACTB = "
        ":pConta1 UNION select CODIGOGRUPOHISTCTB from PLESPGRHISTCTB where CODIGOEMPRESA = :pCodigoEmpresa2 "
        "AND CONTACTB = :pConta2",
        {empresa, contaDeb, empresa, contaCred});
    std::vector<std::string> partes;
    for (const auto& linha : grupos->Linhas())
        if (!linha[0].IsNull())
            partes.push_back(fmt::format("(CODIGOGRUPOHISTCTB = {})", linha[0].AsInt64()));
    if (partes.empty()) return recebido;
    std::string filtro;
    for (const auto& parte : partes)
        filtro += (filtro.empty() ? "" : " or ") + parte;
    return recebido.empty() ? filtro : recebido + " and (" + filtro + ")";
}

nlohmann::json TnFrmLctoCtbAnalitico::Declaracao() const {
    const auto& p = Processo();
    return {{"tipo", "lancamentoAnalitico"},
            {"executar", false},
            {"acrescentar", PodeAcrescentar()},
            {"valorNovaLinha", ValorNovaLinha()},
            {"campoValor", "VALORLCTOCTB"},
            {"colunaDocumento", fw::Trim(TextoParamAnalitico(p, "pUsaDocumento")) == "1" ||
                                    fw::Trim(TextoParamAnalitico(p, "pUsaDocumento")) == "true"},
            {"acaoExcluirLinha", "ActionDeleteRegLcto"},
            {"totais",
             {{"debito", TextoParamAnalitico(p, "pDebito")},
              {"credito", TextoParamAnalitico(p, "pCredito")},
              {"diferenca", TextoParamAnalitico(p, "pDiferenca")}}},
            {"estilos", {{"Debito", {{"corFonte", "#0000FF"}}}, {"Credito", {{"corFonte", "#FF0000"}}}}}};
}

static const fw::RegistrarTelaResultado telaLctoCtbAnalitico{
    "TnFrmLctoCtbAnalitico",
    [](fw::TnDMPowerParam& p) { return std::make_unique<TnFrmLctoCtbAnalitico>(p); }};

} // namespace vorn
