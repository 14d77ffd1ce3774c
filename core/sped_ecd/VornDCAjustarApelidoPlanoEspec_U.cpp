#include "core/sped_ecd/VornDCAjustarApelidoPlanoEspec_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/Registro.h"

namespace vorn::ecd {
namespace {

fw::CampoTela TextoDCAjustarApelido(const char* nome, const char* caption, int tamanho = 100) {
    return fw::CampoDefinido(nome, {.caption = caption, .tipo = fw::TipoCampo::String, .tamanho = tamanho});
}

// The name the declaration needs; no such table exists and none is read: the rows are the list given.
const fw::DeclaracaoTela kDeclDCAjustarApelidoPlanoEspec{
    .tabela = "CONTASARQUIVOECD",
    .caption = "Contas Arquivo ECD",
    .chave = "ID",
    .campos = {fw::CampoDefinido("ID",
                                 {.caption = "Linha", .tipo = fw::TipoCampo::Integer, .visible = false}),
               TextoDCAjustarApelido("REGISTRO", "Registro"), TextoDCAjustarApelido("DATA", "Data"),
               TextoDCAjustarApelido("NATUREZA", "Natureza"), TextoDCAjustarApelido("TIPO", "Tipo Conta"),
               TextoDCAjustarApelido("NIVEL", "Nível"),
               fw::CampoDefinido(
                   "CLASSIFORDENACAO",
                   {.caption = "Conta/Classif. Ordenação", .tipo = fw::TipoCampo::Float, .visible = false}),
               TextoDCAjustarApelido("CLASSIFICACAO", "Conta/Classificação"),
               TextoDCAjustarApelido("CLASSIFICACAOANT", "Conta/Classificação Nível Superior"),
               TextoDCAjustarApelido("DESCRICAO", "Descrição", 300)},
    .tabelaPropria = false,
    // A desktop lookup: the browser offers the same accounts through the working table's lookup.
    .menus = {{.categoria = "Consultas",
               .caption = "Contas Arquivo ECD",
               .controlaDireito = false,
               .criarHTTP = false}},
};

std::string TextoListaDCAjustarApelido(fw::TnClientDataSet& ds, const char* campo) {
    const auto* f = ds.FindField(campo);
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

} // namespace

TVornDCAjustarApelidoPlanoEspec::TVornDCAjustarApelidoPlanoEspec(fw::Sessao& sessao)
    : TnDCClientDataSet(sessao, kDeclDCAjustarApelidoPlanoEspec) {}

void TVornDCAjustarApelidoPlanoEspec::FetchRegistros(const std::string&, std::string_view,
                                                     const std::vector<fw::Variant>&) {
    auto& ds = CDS();
    if (!ds.Active()) ds.CreateDataSet();
    ds.EmptyDataSet();
}

// A user's row is refused as in any lookup; the rows of a listing are the module's own.
void TVornDCAjustarApelidoPlanoEspec::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    auto recusar = ds.SetEvento(fw::Evento::BeforeInsert, nullptr);
    ds.SetEvento(fw::Evento::BeforeInsert, [this, recusar = std::move(recusar)](fw::TnClientDataSet& d) {
        if (!listando_ && recusar) recusar(d);
    });
}

void TVornDCAjustarApelidoPlanoEspec::Listar(fw::TnClientDataSet& contas, const std::string&) {
    FetchRegistros();
    auto& ds = CDS();
    ds.DisableControls();
    // The lookup's fields are read-only to the user; the listing writes them, the new row's key included.
    listando_ = true;
    for (auto& f : ds.Fields())
        f.SetReadOnly(false);
    struct Reabilitar {
        fw::TnClientDataSet& ds;
        bool& listando;
        ~Reabilitar() {
            for (auto& f : ds.Fields())
                f.SetReadOnly(true);
            listando = false;
            ds.First();
            ds.EnableControls();
        }
    } reabilitar{ds, listando_};
    int id = 0;
    for (contas.First(); !contas.Eof(); contas.Next()) {
        ds.Append();
        ds.FieldByName("ID").SetValue(fw::Variant(++id));
        for (const char* campo : {"REGISTRO", "DATA", "NATUREZA", "TIPO", "NIVEL", "CLASSIFICACAO",
                                  "CLASSIFICACAOANT", "DESCRICAO"})
            ds.FieldByName(campo).SetValue(fw::Variant(TextoListaDCAjustarApelido(contas, campo)));
        const auto ordenacao = TextoListaDCAjustarApelido(contas, "ORDENACAO");
        if (!ordenacao.empty())
            ds.FieldByName("CLASSIFORDENACAO").SetValue(fw::Variant(ordenacao).AsDouble());
        ds.Post();
    }
}

static const fw::RegistrarClasse<TVornDCAjustarApelidoPlanoEspec> regDCAjustarApelidoPlanoEspec{
    "TVornDCAjustarApelidoPlanoEspec", "TnDCClientDataSet",
    fw::AcoesDaTela(kDeclDCAjustarApelidoPlanoEspec, "TVornDCAjustarApelidoPlanoEspec")};

} // namespace vorn::ecd
