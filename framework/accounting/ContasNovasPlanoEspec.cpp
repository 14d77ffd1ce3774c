#include "framework/accounting/ContasNovasPlanoEspec.h"

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <optional>

namespace fw {
namespace {

constexpr const char* kRegistroContasNovas = "TVornDMPlanoEspec";
constexpr const char* kEmpresaContasNovas = "CODIGOEMPRESA";
constexpr const char* kClassifContasNovas = "CLASSIFCONTA";

// The selected company for the scope: the register reads the classifications of that company alone.
class SelecaoContasNovas {
public:
    SelecaoContasNovas(Sessao& sessao, int empresa) : selecao_(sessao.Selecao()) {
        if (selecao_.TemParam("CodigoEmpresa")) anterior_ = selecao_.GetParam("CodigoEmpresa");
        selecao_.SetParam("CodigoEmpresa", Variant(empresa));
    }
    ~SelecaoContasNovas() {
        if (anterior_)
            selecao_.SetParam("CodigoEmpresa", *anterior_);
        else
            selecao_.DeletarParam("CodigoEmpresa");
    }
    SelecaoContasNovas(const SelecaoContasNovas&) = delete;
    SelecaoContasNovas& operator=(const SelecaoContasNovas&) = delete;

private:
    TnSelecao& selecao_;
    std::optional<Variant> anterior_;
};

// The register's reason, with the caption of the field it refused when the reason does not name it.
std::string MotivoContasNovas(TnClientDataSet& ds, const std::exception& e) {
    auto texto = TextoErroParaUsuario(e);
    const auto* recusa = dynamic_cast<const EnField*>(&e);
    if (!recusa) return texto;
    const auto* campo = ds.FindField(recusa->Campo());
    if (!campo || texto.find(campo->DisplayLabel()) != std::string::npos) return texto;
    return fmt::format("{}: {}", campo->DisplayLabel(), texto);
}

} // namespace

ContasNovasPlanoEspec::ContasNovasPlanoEspec(Sessao& sessao, int empresa)
    : sessao_(sessao), empresa_(empresa) {
    EscopoSessao escopo(sessao_);
    modulo_ = sessao_.Servico<Instancias>().CriarDMNovo(kRegistroContasNovas);
    plano_ = &dynamic_cast<TnDMClientDataSet&>(*modulo_);
    plano_->SetPodeConfigurarVisual(false);
    plano_->SetImportacao(true);
    plano_->SetVerificaSelecaoManual("");
    const SelecaoContasNovas selecao(sessao_, empresa_);
    plano_->FetchRegistros("1 = 0");
}

ContasNovasPlanoEspec::~ContasNovasPlanoEspec() = default;

void ContasNovasPlanoEspec::Preencher(const CamposValores& valores) {
    auto& ds = plano_->CDS();
    ds.FieldByName(kEmpresaContasNovas).SetValue(Variant(empresa_));
    for (const auto& [campo, valor] : valores)
        if (MesmoTexto(campo, kClassifContasNovas))
            ds.FieldByName(kClassifContasNovas).SetText(valor.IsNull() ? std::string() : valor.AsString());
    for (const auto& [campo, valor] : valores)
        if (!MesmoTexto(campo, kClassifContasNovas) && !MesmoTexto(campo, kEmpresaContasNovas))
            ds.FieldByName(campo).SetValue(valor);
}

void ContasNovasPlanoEspec::Incluir(std::string_view registro, const CamposValores& valores) {
    EscopoSessao escopo(sessao_);
    const SelecaoContasNovas selecao(sessao_, empresa_);
    auto& ds = plano_->CDS();
    try {
        ds.Append();
        Preencher(valores);
        ds.Post();
        plano_->Salvar();
        plano_->EsvaziarSalvos();
    } catch (const EAbort&) {
        if (ds.EmEdicao()) ds.Cancel();
        ds.CancelUpdates();
        throw;
    } catch (const std::exception& e) {
        auto motivo = MotivoContasNovas(ds, e);
        if (ds.EmEdicao()) ds.Cancel();
        ds.CancelUpdates();
        throw ENError(fmt::format("{}: {}", registro, motivo));
    }
}

void CompletarContaImportada(TnClientDataSet& ds, bool sintetica, int natureza) {
    for (const auto& [campo, valor] : CamposValores{{"TIPOCONTACALC", Variant(1)},
                                                    {"EMITIRBALANCO", Variant(sintetica ? 1 : 2)},
                                                    {"CTRLSALDO", Variant(2)},
                                                    {"TIPOCOTACAO", Variant(1)},
                                                    {"COTACAO", Variant(1)},
                                                    {"CONTAIMOB", Variant("0")},
                                                    {"NATURIMOB", Variant(natureza)},
                                                    {"TIPOENCARGO", Variant(1)},
                                                    {"TAXAENCARGO", Variant(0)},
                                                    {"LIMITEENCARGO", Variant(0)},
                                                    {"TIPOCONTROLECONTABIL", Variant("LN")},
                                                    {"AJUSTEVALORPRESENTE", Variant("0")},
                                                    {"AJUSTEPATRIMONIAL", Variant("0")},
                                                    {"IMPAIRMENT", Variant("0")}})
        if (auto* f = ds.FindField(campo); f && f->IsNull()) f->SetValue(valor);
}

} // namespace fw
