#include "core/integrations/EdicaoLctoImportado.h"

#include "framework/base/Erros.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn::integracao {
namespace {

// Keys read per query: a bound value each.
constexpr std::size_t kChavesPorLeituraEdicaoLcto = 200;

bool MesmoValorEdicaoLcto(const fw::TnField& campo, const fw::Variant& valor) {
    if (campo.IsNull() || valor.IsNull()) return campo.IsNull() && valor.IsNull();
    if (valor.IsNumero()) return campo.AsDecimal() == valor.AsDecimal();
    return campo.Value() == valor;
}

void AlterarLinhaEdicaoLcto(fw::TnClientDataSet& ds, const AlteracaoLctoImportado& a) {
    const bool igual = std::all_of(a.campos.begin(), a.campos.end(), [&](const auto& c) {
        return MesmoValorEdicaoLcto(ds.FieldByName(c.first), c.second);
    });
    if (igual) return;
    try {
        ds.Edit();
        for (const auto& [campo, valor] : a.campos)
            ds.FieldByName(campo).SetValue(valor);
        ds.Post();
    } catch (const fw::EnOperacaoCancelada&) {
        throw;
    } catch (const std::exception& e) {
        if (ds.EmEdicao()) ds.Cancel();
        throw fw::ENError(a.nome + ": " + e.what());
    }
}

} // namespace

std::int64_t AlterarLctosImportados(int empresa, const std::vector<AlteracaoLctoImportado>& alteracoes) {
    if (alteracoes.empty()) return 0;
    auto modulo = fw::CriarDMNovo(fw::PegarNomeClasseLctoCtb(true));
    auto& lcto = dynamic_cast<fw::TnDMClientDataSet&>(*modulo);
    lcto.SetPodeConfigurarVisual(false);
    lcto.SetImportacao(true);
    lcto.SetVerificaSelecaoManual("");
    auto& ds = lcto.CDS();
    std::int64_t alteradas = 0;
    for (std::size_t inicio = 0; inicio < alteracoes.size(); inicio += kChavesPorLeituraEdicaoLcto) {
        const auto fim = std::min(alteracoes.size(), inicio + kChavesPorLeituraEdicaoLcto);
        std::string filtro = "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB IN (";
        std::vector<fw::Variant> valores{fw::Variant(empresa)};
        for (auto i = inicio; i < fim; ++i) {
            filtro += fmt::format("{}:pChave{}", i == inicio ? "" : ", ", i - inicio);
            valores.emplace_back(alteracoes[i].chave);
        }
        lcto.FetchRegistros(filtro + ")", {}, valores);
        ds.SetIndexFieldNames("CHAVELCTOCTB");
        for (auto i = inicio; i < fim; ++i) {
            const auto& a = alteracoes[i];
            if (!ds.FindKey({fw::Variant(a.chave)}))
                throw fw::ENError(a.nome + ": o lançamento recebido antes não existe mais.");
            const auto antes = ds.ChangeCount();
            AlterarLinhaEdicaoLcto(ds, a);
            alteradas += ds.ChangeCount() > antes ? 1 : 0;
        }
        lcto.Salvar();
    }
    return alteradas;
}

} // namespace vorn::integracao
