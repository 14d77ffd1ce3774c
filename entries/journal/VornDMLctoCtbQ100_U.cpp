#include "entries/journal/VornDMLctoCtbQ100_U.h"

#include "entries/journal/CampoChaveLctoCtb.h"
#include "entries/journal/MensagensSatelitesLancamento.h"
#include "framework/base/Texto.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/dm/TnFraCtrlLink.h"
#include "framework/dm/TnFrmCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDMLctoCtbQ100 = "TVornDMLctoCtbQ100";
constexpr const char* kCampoOrigemQ100 = "ORIGEMRECURSO";
constexpr const char* kCampoContaQ100 = "CODIGOCONTABANCARIA";

const fw::DeclaracaoTela kDeclDMLctoCtbQ100{
    .tabela = "LCTOCTBQ100",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         // The entry's key, given by the entry screen; never drawn from the entries' sequence here.
         {.nome = "CHAVELCTOCTB",
          .definicao = DefinicaoChaveLctoCtbSatelite(),
          .required = true,
          .visible = false},
         {.nome = "CODIGOIMOVEL",
          .dicionario = "CODIGOIMOVELRURAL",
          .caption = "Código do imóvel",
          .required = true},
         {.nome = kCampoOrigemQ100, .dicionario = "ORIGEMRECURSOQ100", .required = true},
         {.nome = kCampoContaQ100, .dicionario = "CODIGOCONTABANCARIA"},
         {.nome = "TIPODOCUMENTO", .dicionario = "TIPODOCUMENTOQ100", .required = true},
         {.nome = "TIPOLANCAMENTO", .dicionario = "TIPOLANCAMENTOQ100", .required = true},
         {.nome = "CODIGOPESSOA", .dicionario = "CODIGOPESSOA", .caption = "Participante", .required = true}},
    .classeConsulta = "TVornDCLctoCtbQ100",
    // The selected company's rows; a new row takes the company.
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CHAVELCTOCTB",
    .menus = {{.categoria = "Cadastros",
               .caption = "Lançamento Contábil - Registro Q100",
               .criarMenu = false}},
};

// The desktop screen offers only the accounts the row may take.
class TVornFrmLctoCtbQ100 : public fw::TnFrmCadastro {
public:
    TVornFrmLctoCtbQ100(TVornDMLctoCtbQ100& dm) : TnFrmCadastro(dm), q100_(dm) {}

protected:
    void FormCreate() override {
        TnFrmCadastro::FormCreate();
        if (auto* link = dynamic_cast<fw::TnFraCtrlLink*>(Editor(kCampoContaQ100)))
            link->SetFiltroExtra([this] { return q100_.FiltroContaBancaria(); });
    }

private:
    TVornDMLctoCtbQ100& q100_;
};

} // namespace

std::string TVornDMLctoCtbQ100::FiltroContaBancaria() {
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    const auto codigo = empresa.IsNull() ? 0LL : empresa.AsInt64();
    return fmt::format("(CODIGOEMPRESA = {}) or (CODIGOEMPRESA is null)",
                       fw::ValorParaSQL(fw::Variant(codigo), fw::TipoCampo::Largeint));
}

void TVornDMLctoCtbQ100::CarregarLctoCtb(std::int64_t empresa, std::int64_t chave) {
    auto& ds = CDS();
    if (!ds.Active()) Abrir();
    const std::vector<fw::Variant> valores{fw::Variant(static_cast<long long>(empresa)),
                                           fw::Variant(static_cast<long long>(chave))};
    if (ds.Locate("CODIGOEMPRESA;CHAVELCTOCTB", valores)) {
        ds.Edit();
        return;
    }
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(valores[0]);
    ds.FieldByName("CHAVELCTOCTB").SetValue(valores[1]);
}

void TVornDMLctoCtbQ100::ConfigurarCampo(fw::TnField& campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    if (!fw::MesmoTexto(campo.Nome(), kCampoOrigemQ100)) return;
    auto anterior = campo.SetOnChange(nullptr);
    campo.SetOnChange([this, anterior = std::move(anterior)](fw::TnField& f) {
        if (anterior) anterior(f);
        ControlaCampoCodigoContaBancaria();
    });
}

void TVornDMLctoCtbQ100::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    for (const auto evento :
         {fw::Evento::AfterScroll, fw::Evento::AfterInsert, fw::Evento::AfterEdit, fw::Evento::AfterCancel}) {
        auto anterior = CDS().SetEvento(evento, nullptr);
        CDS().SetEvento(evento, [this, anterior = std::move(anterior)](fw::TnClientDataSet& ds) {
            if (anterior) anterior(ds);
            ControlaCampoCodigoContaBancaria();
        });
    }
}

void TVornDMLctoCtbQ100::ControlaCampoCodigoContaBancaria() {
    auto& ds = CDS();
    if (!ds.Active()) return;
    const bool banco = ds.FieldByName(kCampoOrigemQ100).AsString() == kOrigemContaBancaria;
    EdEnabledField(kCampoContaQ100, banco);
    EdRequiredField(kCampoContaQ100, banco);
    if (!banco) EdClearField(kCampoContaQ100);
}

void TVornDMLctoCtbQ100::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    auto& sql = GetSessao().SQL();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto chave = ds.FieldByName("CHAVELCTOCTB").Value();
    if (!sql.PegarTemRegistro("LCTOCTB", "CHAVELCTOCTB",
                              "CODIGOEMPRESA = :pEmpresa AND CHAVELCTOCTB = :pChave", {empresa, chave}))
        throw fw::EnField("CHAVELCTOCTB", msg::LctoQ100Inexistente);
    auto& conta = ds.FieldByName(kCampoContaQ100);
    if (ds.FieldByName(kCampoOrigemQ100).AsString() != kOrigemContaBancaria) {
        if (!conta.IsNull()) fw::GravarAutomatico(conta, fw::Variant());
        return;
    }
    if (conta.IsNull()) throw fw::EnField(kCampoContaQ100, msg::ContaBancariaQ100Obrigatoria);
    if (!sql.PegarTemRegistro(
            "CONTABANCARIA", "CODIGOCONTABANCARIA",
            "CODIGOCONTABANCARIA = :pConta AND (CODIGOEMPRESA = :pEmpresa OR CODIGOEMPRESA IS NULL)",
            {conta.Value(), empresa}))
        throw fw::EnField(kCampoContaQ100, msg::ContaBancariaQ100OutraEmpresa);
}

static const fw::RegistrarCadastro<TVornDMLctoCtbQ100> regDMLctoCtbQ100{kClasseDMLctoCtbQ100,
                                                                        kDeclDMLctoCtbQ100};

static const fw::RegistrarFormulario formLctoCtbQ100{kClasseDMLctoCtbQ100,
                                                     [](fw::TnDM& dm) -> std::unique_ptr<fw::TnFrmVisual> {
                                                         auto* tela = dynamic_cast<TVornDMLctoCtbQ100*>(&dm);
                                                         if (!tela) return nullptr;
                                                         return std::make_unique<TVornFrmLctoCtbQ100>(*tela);
                                                     }};

} // namespace vorn
