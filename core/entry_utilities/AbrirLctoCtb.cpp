#include "core/entry_utilities/AbrirLctoCtb.h"

#include "framework/base/Texto.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vorn {
namespace {

constexpr const char* kParametroChaveAbrirLctoCtb = "CHAVELCTOCTB";
constexpr const char* kSelecaoAbrirLctoCtb = "CODIGOEMPRESA;CHAVELCTOCTB";
// A new entry based on another gets its own key, transaction and lot, and no source record.
const std::set<std::string, std::less<>> kLimposNovoLctoCtb{"CHAVELCTOCTB", "TRANSCTB", "CODIGOLOTECTB",
                                                            "CHAVEORIGEM"};

// Destroys the module and drops the selection parameter when the caller is done, whatever happened.
class EscopoAbrirLctoCtb {
public:
    EscopoAbrirLctoCtb(fw::Sessao& sessao, std::string classe, std::string_view tag)
        : sessao_(sessao), classe_(std::move(classe)), tag_(tag) {}
    ~EscopoAbrirLctoCtb() {
        sessao_.Servico<fw::Instancias>().DestruirDM(classe_, tag_);
        sessao_.Selecao().DeletarParam(kParametroChaveAbrirLctoCtb);
    }
    EscopoAbrirLctoCtb(const EscopoAbrirLctoCtb&) = delete;
    EscopoAbrirLctoCtb& operator=(const EscopoAbrirLctoCtb&) = delete;

private:
    fw::Sessao& sessao_;
    std::string classe_;
    std::string tag_;
};

TLctoCtbAberto LinhaAbrirLctoCtb(fw::TnDMClientDataSet& dm) {
    TLctoCtbAberto resultado;
    auto& ds = dm.CDS();
    if (!ds.Active() || ds.IsEmpty()) return resultado;
    ds.Last();
    resultado.existe = true;
    for (auto& campo : ds.Fields())
        resultado.valores[fw::MaiusculaASCII(campo.Nome())] = campo.Value();
    return resultado;
}

// Appends the new row based on the module's last one: the row's own values over the module's defaults;
// what identifies the opened entry stays empty, or takes what the module proposes for a new entry (its
// read-only key).
void AcrescentarBaseadoAbrirLctoCtb(fw::TnDMClientDataSet& dm, std::string_view origem) {
    auto& ds = dm.CDS();
    const auto base = LinhaAbrirLctoCtb(dm);
    ds.Append();
    for (auto& campo : ds.Fields()) {
        const auto nome = fw::MaiusculaASCII(campo.Nome());
        const auto valor = base.valores.find(nome);
        if (campo.Calculado() || campo.ReadOnly() || valor == base.valores.end() || valor->second.IsNull() ||
            kLimposNovoLctoCtb.contains(nome))
            continue;
        campo.SetValue(valor->second);
    }
    for (const auto& campo : kLimposNovoLctoCtb)
        if (auto* f = ds.FindField(campo); f && !f->ReadOnly() && !f->IsNull()) f->Clear();
    ds.FieldByName("CODIGOORIGLCTOCTB").SetValue(fw::Variant(std::string(origem)));
    for (const char* campo : {"LCTOCONCILDEB", "LCTOCONCILCRED"})
        ds.FieldByName(campo).SetValue(fw::Variant("0"));
}

// A client that draws its own screens (the browser) opens the entry itself: the screen it opens keeps to
// the company and the key for good, and gets the new row when one is asked for. False without such a
// client.
bool PedirNoClienteAbrirLctoCtb(fw::Sessao& sessao, std::int64_t chave, std::optional<std::string> origem) {
    // Without a selected company nothing can be read: the opening then says the entry is not found.
    const auto selecionada = sessao.Selecao().GetParam("CodigoEmpresa");
    const std::int64_t empresa = selecionada.IsNull() ? 0 : selecionada.AsInt64();
    fw::PedidoAbertura pedido{
        .tipo = fw::PedidoAbertura::Tipo::Tela,
        .classe = fw::PegarNomeClasseLctoCtb(true),
        .caption = origem ? std::string("Novo Lançamento") : fmt::format("Lançamento {}", chave),
        .preparar = [empresa, chave](fw::TnDM& dm) {
            auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(dm);
            // The company and the key, as on the desktop: an entry outside the working period opens too.
            tela.SetVerificaSelecaoManual("CodigoEmpresa");
            tela.SetRegistroFixo({{"CODIGOEMPRESA", fw::Variant(static_cast<long long>(empresa))},
                                  {"CHAVELCTOCTB", fw::Variant(static_cast<long long>(chave))}});
            tela.FetchRegistros();
            if (tela.CDS().IsEmpty()) throw fw::ENError(fmt::format("Lançamento {} não encontrado", chave));
        }};
    if (origem)
        pedido.aoMostrar = [origem = *origem](fw::TnDM& dm) {
            auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(dm);
            if (tela.CDS().IsEmpty()) throw fw::ENError("O lançamento base não foi encontrado");
            AcrescentarBaseadoAbrirLctoCtb(tela, origem);
        };
    return fw::PedirAberturaNoCliente(std::move(pedido));
}

template <class Preparar>
TLctoCtbAberto AbrirComoAbrirLctoCtb(fw::Sessao& sessao, std::int64_t chave, std::string_view tag,
                                     const TMostrarLctoCtb& mostrar, Preparar&& preparar) {
    fw::EscopoSessao escopo(sessao);
    const auto classe = fw::PegarNomeClasseLctoCtb(true);
    EscopoAbrirLctoCtb limpeza(sessao, classe, tag);
    auto& dm = sessao.Servico<fw::Instancias>().CriarDMComo<fw::TnDMClientDataSet>(classe, nullptr, tag);
    dm.SetVerificaSelecaoManual(kSelecaoAbrirLctoCtb);
    sessao.Selecao().SetParam(kParametroChaveAbrirLctoCtb, fw::Variant(static_cast<long long>(chave)));
    if (dm.CDS().Active())
        dm.Refresh();
    else
        dm.Abrir();
    const auto resultado = preparar(dm);
    if (mostrar)
        mostrar(dm);
    else
        sessao.Servico<fw::FormulariosAbertos>().ShowFormModal(dm);
    return resultado(dm);
}

} // namespace

TLctoCtbAberto AbrirLctoCtb(fw::Sessao& sessao, std::int64_t chave, std::string_view tag,
                            const TMostrarLctoCtb& mostrar) {
    if (!mostrar && PedirNoClienteAbrirLctoCtb(sessao, chave, std::nullopt)) return {.noCliente = true};
    return AbrirComoAbrirLctoCtb(sessao, chave, tag, mostrar,
                                 [](fw::TnDMClientDataSet&) { return &LinhaAbrirLctoCtb; });
}

TLctoCtbAberto NovoLctoCtbBaseado(fw::Sessao& sessao, std::int64_t chave, std::string_view tag,
                                  std::string_view origem, const TMostrarLctoCtb& mostrar) {
    if (!mostrar && PedirNoClienteAbrirLctoCtb(sessao, chave, std::string(origem)))
        return {.noCliente = true};
    return AbrirComoAbrirLctoCtb(
        sessao, chave, tag, mostrar,
        [&](fw::TnDMClientDataSet& dm) -> std::function<TLctoCtbAberto(fw::TnDMClientDataSet&)> {
            auto& ds = dm.CDS();
            AcrescentarBaseadoAbrirLctoCtb(dm, origem);
            // The module reopens on the based-on entry after the save: the new row is taken as it is written.
            auto gravado = std::make_shared<TLctoCtbAberto>();
            auto& provider = dm.Provider();
            auto anterior = std::move(provider.AfterUpdateRecord);
            provider.AfterUpdateRecord = [&provider, &ds, gravado, anterior = std::move(anterior)](
                                             fw::TipoAtualizacao tipo, const fw::Alteracao& alteracao) {
                if (anterior) anterior(tipo, alteracao);
                if (tipo != fw::TipoAtualizacao::Inserir) return;
                gravado->existe = true;
                for (auto& campo : ds.Fields())
                    if (!campo.Calculado())
                        gravado->valores[fw::MaiusculaASCII(campo.Nome())] =
                            provider.PegarValorDelta(alteracao, campo.Nome(), false);
            };
            return [gravado](fw::TnDMClientDataSet&) { return *gravado; };
        });
}

} // namespace vorn
