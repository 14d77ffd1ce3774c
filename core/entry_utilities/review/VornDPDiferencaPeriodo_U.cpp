/*
 * Shared engine for the checks that list where debits and credits differ in a period. A derived
 * class supplies a declaration and a Tipo; the kind number in it picks which opening of the
 * accounting module runs, and the rows are copied into this process's own result. From a row of
 * that result the user opens the entries behind the difference, filtered by the row's values. The
 * run also records whether rows are split by establishment, which the drill-down reads later, so
 * it depends on the last run.
 */
#include "core/entry_utilities/review/VornDPDiferencaPeriodo_U.h"

#include "framework/accounting/TnDMValorSaldoDebCred.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kResultadoDiferencaPeriodo = "nClientDataSet";
constexpr const char* kListaDiferencaPeriodo = "TVornDPListaLctoCtb";
constexpr const char* kModuloDiferencaPeriodo = "TnDMValorSaldoDebCred";
constexpr const char* kVerificaSelecaoDiferencaPeriodo =
    "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL";

} // namespace

TVornDPDiferencaPeriodo::TVornDPDiferencaPeriodo(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao,
                                                 Tipo tipo)
    : TnDMPowerParam(s, declaracao), tipo_(std::move(tipo)) {}

// Static, because the derived classes build their declarations at file scope, before an instance
// exists. The company and establishment items hold positions 0 and 1, so an extra item has to
// start at 2.
fw::DeclaracaoProcesso TVornDPDiferencaPeriodo::Declaracao(std::string caption,
                                                           std::optional<fw::ItemParam> itemColuna,
                                                           fw::EntradaMenu menu) {
    // One column set serves every kind. The names matter: ExecutarProcesso fills each column from
    // the module's field of the same name and hides those without a match.
    fw::DeclaracaoProcesso declaracao{
        .caption = std::move(caption),
        .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .posicao = 0},
                  {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .posicao = 1}},
        .resultados =
            {{.nome = kResultadoDiferencaPeriodo,
              .campos = {{.nome = "CODIGOEMPRESA", .tipo = fw::TipoCampo::Smallint, .caption = "Empresa"},
                         {.nome = "CODIGOESTAB", .tipo = fw::TipoCampo::Smallint, .caption = "Estab."},
                         {.nome = "CODIGOUSUARIO", .tipo = fw::TipoCampo::Integer, .caption = "Usuário"},
                         {.nome = "CODIGOLOTECTB", .tipo = fw::TipoCampo::Integer, .caption = "Lote"},
                         {.nome = "DATASALDO", .dicionario = "DICDATA"},
                         fw::CampoValorResultado("VALORDEB", "Débito"),
                         fw::CampoValorResultado("VALORCRED", "Crédito"),
                         fw::CampoValorResultado("DIFERENCA", "Diferença")}}},
        .verificaSelecao = kVerificaSelecaoDiferencaPeriodo,
        .menus = {std::move(menu)},
    };
    if (itemColuna) declaracao.itens.push_back(std::move(*itemColuna));
    return declaracao;
}

std::string TVornDPDiferencaPeriodo::PegarVerificaSelecao() const {
    return kVerificaSelecaoDiferencaPeriodo;
}

std::vector<std::string> TVornDPDiferencaPeriodo::PegarRelatorios() const {
    return {"VornRRDiferencaLctoCtb"};
}

void TVornDPDiferencaPeriodo::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    // The panel only shows what the selection holds: the module reads it from the globals.
    for (std::size_t i = 0; i < Painel().Count(); ++i)
        Painel()[i].SetHabilitado(false);
    auto& abrir = AddAction("actDiferenca", "Diferença", [this](fw::TnAction&) { AbrirLancamentos(); });
    abrir.SetHint("Lista com os lançamentos da diferença");
    abrir.SetAtalho("Ctrl+Enter");
    PublicarAcaoResultado("actDiferenca");
}

void TVornDPDiferencaPeriodo::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& resultado = Resultado(kResultadoDiferencaPeriodo);
    // The process runs again on the same result after each drill-down in a form, so without this
    // the old rows would stay and the new ones be added to them.
    resultado.EmptyDataSet();
    // A module that cannot be created is an error: an empty list would read as "no differences".
    auto dm = fw::CriarDMNovo(kModuloDiferencaPeriodo);
    // Casting the pointer gives null both for a missing module and for one of another class, so
    // the single test below covers both cases.
    auto* modulo = dynamic_cast<fw::TnDMValorSaldoDebCred*>(dm.get());
    if (!modulo) throw fw::ENError(fmt::format("{} não é o módulo de diferenças", kModuloDiferencaPeriodo));
    // The order matters here: the flag is on while the globals are loaded, then only the dates
    // still null are filled, and the flag goes off before the opening.
    modulo->SetUsaAtualizacaoExternalVars(true);
    modulo->SetTipoDefirenca(tipo_.tipoDiferenca);
    modulo->CarregarExternalVars(false);
    // The working period's globals are written by the period dialog; a session that only chose its period in
    // the selection (the browser's) has it there.
    const auto daSelecao = [&](const char* nome) {
        const auto valor = GetSessao().Selecao().GetParam(nome);
        return valor.IsNull() ? fw::Data() : valor.AsData();
    };
    // Each end of the period is tested by itself, so a date found in the globals wins and the
    // selection fills only the one that is missing.
    if (modulo->GetDataInicial().IsNull()) modulo->SetDataInicial(daSelecao("DataLctoCtb_MAIORIGUAL"));
    if (modulo->GetDataFinal().IsNull()) modulo->SetDataFinal(daSelecao("DataLctoCtb_MENORIGUAL"));
    // Opening would read the globals again over these dates.
    modulo->SetUsaAtualizacaoExternalVars(false);
    // Kinds 1 to 3 leave their rows in the module's own data set; kind 4 returns the data set to
    // read, so the pointer is replaced there.
    fw::TnClientDataSet* lidas = &modulo->CDS();
    switch (tipo_.tipoDiferenca) {
    case 2:
        modulo->AbrirDiferencaUsuario();
        break;
    case 3:
        modulo->AbrirDiferencaLote();
        break;
    case 4:
        lidas = &modulo->AbrirDiferencaTransacao();
        break;
    default:
        modulo->AbrirDiferencaGlobal();
    }
    // A transaction's rows are not split by establishment.
    porEstab_ = tipo_.tipoDiferenca != 4 && modulo->GetPorEstab();
    auto& origem = *lidas;
    for (origem.First(); !origem.Eof(); origem.Next()) {
        resultado.Append();
        // The loop runs over the result's fields, not the source's: extra source fields are
        // ignored, and a column the source lacks is left unset.
        for (auto& campo : resultado.Fields())
            if (const auto* f = origem.FindField(campo.Nome())) campo.SetValue(f->Value());
        resultado.Post();
    }
    // A column the kind does not read stays out of sight.
    for (auto& campo : resultado.Fields()) {
        // Uses the same lookup as the copy. A column shows only when the source has the field and
        // itself shows it, so a field can be copied and still be hidden.
        const auto* f = origem.FindField(campo.Nome());
        campo.SetVisible(f && f->Visible());
    }
    resultado.First();
    if (resultado.IsEmpty())
        Msg(fw::TipoMensagem::Informacao2, "Não há diferenças de débito e crédito no período.");
}

// Turns the current row into parameters and a caption for the entry list. For a lot row with
// establishment 3 and lot 12, the list gets company, day, pCodigoLoteCtb 12 and pCodigoEstab 3,
// and the caption ends in " e Filial 3 - Lote: 12" after the date.
void TVornDPDiferencaPeriodo::AbrirLancamentos() {
    auto& ds = Resultado(kResultadoDiferencaPeriodo);
    if (!ds.Active() || ds.IsEmpty()) return;
    const auto texto = [&](const char* campo) {
        const auto& f = ds.FieldByName(campo);
        return f.IsNull() ? std::string() : f.AsString();
    };
    const auto data = ds.FieldByName("DATASALDO").IsNull() ? std::string()
                                                           : ds.FieldByName("DATASALDO").AsData().ToString();
    std::vector<std::pair<std::string, std::string>> valores{{"pCodigoEmpresa", texto("CODIGOEMPRESA")},
                                                             {"pDataSaldo", data}};
    auto caption = "Lançamentos Contábeis do dia " + data;
    if (!tipo_.coluna.empty()) {
        valores.emplace_back(tipo_.parametro, texto(tipo_.coluna.c_str()));
    }
    // Without the split, the day's difference spans establishments, so filtering by one of them
    // would hide part of the entries that make it up.
    if (porEstab_) {
        valores.emplace_back("pCodigoEstab", texto("CODIGOESTAB"));
        caption += " e Filial " + texto("CODIGOESTAB");
    }
    if (!tipo_.coluna.empty()) caption += tipo_.titulo + texto(tipo_.coluna.c_str());
    // Captures by copy, so the function stays valid if it is run after this method has returned.
    // The parameters go in before Executar, which needs them to read the right entries.
    const auto preparar = [valores, caption](fw::TnDM& dm) {
        auto& lista = dynamic_cast<fw::TnDMPowerParam&>(dm);
        lista.AplicarTextos(valores);
        lista.Painel().SetCaption(caption);
        lista.Executar();
    };
    // The browser opens the entries in a tab of its own; the user runs the list again there.
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = kListaDiferencaPeriodo,
                                    .caption = caption,
                                    .preparar = preparar}))
        return;
    auto& instancias = GetSessao().Servico<fw::Instancias>();
    // The destructor removes the list on every way out, including an exception while it is
    // created, prepared or shown. It finds the instance by class and tag, so the tag must be the
    // one used in the creation below.
    struct Limpeza {
        fw::Instancias& instancias;
        std::string tag;
        ~Limpeza() { instancias.DestruirDM(kListaDiferencaPeriodo, tag); }
    } limpeza{instancias, tipo_.tag};
    auto& lista = instancias.CriarDMComo<fw::TnDMPowerParam>(kListaDiferencaPeriodo, nullptr, tipo_.tag);
    preparar(lista);
    GetSessao().Servico<fw::FormulariosAbertos>().ShowFormModal(lista);
    // A day corrected meanwhile leaves the list at once.
    Executar();
}

} // namespace vorn
