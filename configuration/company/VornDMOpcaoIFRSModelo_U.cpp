/*
 * Maintains the periods in which a company follows each IFRS adoption model and checks a row
 * before it is saved. ValidarDado first loads the date of the company's option into dataOpcao_,
 * which the later check of the first model needs. It then tests the order of the dates, overlap
 * with other models, the start of the first model and the gap to the one before, stopping at the
 * first failure. The lookup class differs from the screen only in how one model is worded.
 */
#include "configuration/company/VornDMOpcaoIFRSModelo_U.h"

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "configuration/company/TelasOpcoes.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMOpcaoIFRSModelo = "TVornDMOpcaoIFRSModelo";

constexpr const char* kCampoModeloAdocao = "MODELOADOCAO";
// The closing semicolon is needed: the screen and the lookup each append their own wording of
// model 3 straight after it.
constexpr const char* kModelosAdocao = "Normal (Completa)=1;PME (Pequenas e Médias Empresas)=2;";

fw::DeclaracaoTela MontarDeclaracaoDMOpcaoIFRSModelo() {
    fw::DeclaracaoTela d{
        .tabela = "OPCAOIFRSMODELO",
        .chave = "CODIGOEMPRESA;DATAINICIAL",
        .verificaSelecao = "CODIGOEMPRESA",
        // The accounting services that read the models declare the table.
        .tabelaPropria = false,
        .consulta =
            fw::ConsultaTela{.classe = "TVornDCOpcaoIFRSModelo",
                             .menus = {{.modulos = {fw::ModuloSistema::Nurex, fw::ModuloSistema::Vorn},
                                        .categoria = "10 Configurações\\00 Consultas",
                                        .caption = "Modelo Adoção IFRS",
                                        .ordem = 1,
                                        .controlaDireito = false}}},
    };
    for (const auto modulo : {fw::ModuloSistema::Vorn, fw::ModuloSistema::Nurex})
        d.menus.push_back({.modulos = {modulo},
                           .categoria = "10 Configurações",
                           .caption = "Modelo Adoção IFRS",
                           .ordem = 4,
                           .acaoPai = "actTVornDMOpcaoIFRS"});
    auto inicio = CampoData("Data Inicial");
    inicio.required = true;
    auto fim = CampoData("Data Final");
    fim.required = true;
    fw::TnFieldDefinicao modelo{.caption = "Modelo Adoção",
                                .tipo = fw::TipoCampo::Integer,
                                .required = true,
                                .padrao = fw::Variant(1),
                                .listaValores =
                                    std::string(kModelosAdocao) +
                                    "ITG (Modelo Simplificado para Pequenas e Médias Empresas)=3"};
    d.campos = {{.nome = "CODIGOEMPRESA", .required = true},
                {.nome = "DATAINICIAL", .definicao = std::move(inicio)},
                {.nome = "DATAFINAL", .definicao = std::move(fim)},
                {.nome = kCampoModeloAdocao, .definicao = std::move(modelo)}};
    return d;
}

// The lookup names the simplified model by its standard.
class TVornDCOpcaoIFRSModelo : public fw::TnDCClientDataSet {
public:
    // The base receives the adjusted copy in place of the declaration passed in.
    TVornDCOpcaoIFRSModelo(fw::Sessao& s, const fw::DeclaracaoTela& d)
        : TnDCClientDataSet(s, ConsultaPropria(d)) {}

private:
    static const fw::DeclaracaoTela& ConsultaPropria(const fw::DeclaracaoTela& consulta) {
        // Built from the declaration of the first call and returned unchanged afterwards, whatever
        // later calls pass. Working on a copy leaves the wording of the original as it was.
        static const fw::DeclaracaoTela propria = [&] {
            auto d = consulta;
            for (auto& campo : d.campos)
                if (campo.nome == kCampoModeloAdocao)
                    campo.definicao->listaValores =
                        std::string(kModelosAdocao) +
                        "ITG 1000 (Modelo Simplificado para Pequenas e Médias Empresas)=3";
            return d;
        }();
        return propria;
    }
};

} // namespace

void TVornDMOpcaoIFRSModelo::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto opcao =
        GetSessao().SQL().PegarValorCampo("OPCAOIFRS", "DATAOPCAO", "CODIGOEMPRESA = :pEmpresa", {empresa});
    // Read again at each validation, because the row may belong to another company than the last
    // one checked. A company without an option leaves a default date here.
    dataOpcao_ = opcao.IsNull() ? fw::Data() : opcao.AsData();
    // Missing dates are the required check's.
    if (ds.FieldByName("DATAINICIAL").IsNull() || ds.FieldByName("DATAFINAL").IsNull()) return;
    const auto inicio = ds.FieldByName("DATAINICIAL").AsData();
    const auto fim = ds.FieldByName("DATAFINAL").AsData();
    // A model may start on the day of the option itself, but not earlier.
    if (dataOpcao_ > inicio) throw fw::EnField("DATAINICIAL", msg::ModeloAntesDaOpcao);
    // Equal dates are refused too, so a model lasts at least two days.
    if (inicio >= fim) throw fw::EnField("DATAINICIAL", msg::ModeloDatasInvertidas);
    ValidarSobreposicao(empresa, inicio, fim);
    ValidarPrimeiroModelo(empresa, inicio);
    ValidarSequencia(empresa, inicio);
}

// Periods hold both their days: one sharing a single day with another model overlaps it. The row being
// edited is not compared with itself.
void TVornDMOpcaoIFRSModelo::ValidarSobreposicao(const fw::Variant& empresa, fw::Data inicio, fw::Data fim) {
    // Two periods overlap when each starts no later than the other ends. Against a new model from
    // day 10 to day 20, a saved one from day 20 to day 30 is caught, and one starting on day 21 is
    // not.
    std::string condicao = "CODIGOEMPRESA = :pEmpresa AND DATAINICIAL <= :pFim AND DATAFINAL >= :pInicio";
    // The values follow the order in which the parameters appear in the text, so the end comes
    // before the start and the extra one goes last.
    fw::Valores valores{empresa, fim, inicio};
    if (CDS().State() == fw::EstadoDataSet::Edit) {
        condicao += " AND DATAINICIAL <> :pProprio";
        // The saved row still carries the start date it had before the edit, so the old value is
        // the one that identifies it.
        valores.push_back(CDS().FieldByName("DATAINICIAL").OldValue());
    }
    if (GetSessao().SQL().PegarTemRegistro("OPCAOIFRSMODELO", "DATAINICIAL", condicao, valores))
        throw fw::EnField("DATAINICIAL", msg::ModeloSobreposto);
}

// The company's other models are the saved ones (the row being edited left out) with this screen's rows
// not saved yet; what the grid happens to show does not count.
void TVornDMOpcaoIFRSModelo::ValidarPrimeiroModelo(const fw::Variant& empresa, fw::Data inicio) {
    auto& ds = CDS();
    const bool editando = ds.State() == fw::EstadoDataSet::Edit;
    const auto proprio = ds.FieldByName("DATAINICIAL").OldValue();
    std::string condicao = "CODIGOEMPRESA = :pEmpresa";
    fw::Valores valores{empresa};
    if (editando && !proprio.IsNull()) {
        condicao += " AND DATAINICIAL <> :pProprio";
        valores.push_back(proprio);
    }
    auto outros = GetSessao().SQL().PegarQtdRegistro("OPCAOIFRSMODELO", condicao, valores);
    const auto campos = ds.Fields();
    std::size_t posEmpresa = 0;
    // The pending changes hold their values by position, not by name, so the position of the
    // company is worked out first.
    while (posEmpresa < campos.size() && !fw::MesmoTexto(campos[posEmpresa].Nome(), "CODIGOEMPRESA"))
        ++posEmpresa;
    const auto atual = ds.GetBookmark();
    for (const auto& a : ds.Delta()) {
        // The row being edited was already left out of the saved count through its old start date;
        // counting its change as well would distort the total.
        if (editando && a.bookmark == atual) continue;
        // Pending inserts add to the saved count and pending deletes reduce it, while edited rows
        // are already in it. With one saved model and its delete pending, the total is 0, so the
        // row being checked is the first and must start on the option's date.
        if (a.tipo == fw::Alteracao::Tipo::Inserido && a.novos.at(posEmpresa) == empresa) ++outros;
        if (a.tipo == fw::Alteracao::Tipo::Excluido && a.antigos.at(posEmpresa) == empresa) --outros;
    }
    if (outros == 0 && inicio != dataOpcao_) throw fw::EnField("DATAINICIAL", msg::PrimeiroModeloForaDaOpcao);
}

// The model that ends last before this one starts must end the day before.
void TVornDMOpcaoIFRSModelo::ValidarSequencia(const fw::Variant& empresa, fw::Data inicio) {
    // Only the latest end before the new start matters. For a start on day 15, a latest end on day
    // 14 passes and one on day 12 is refused. With no earlier model the result is empty and
    // nothing is checked.
    const auto rs =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "SELECT DATAFINAL FROM OPCAOIFRSMODELO WHERE CODIGOEMPRESA = :pEmpresa AND "
                        "DATAFINAL < :pInicio ORDER BY DATAFINAL DESC {LIMIT(1)}",
                        {empresa, inicio});
    if (!rs->IsEmpty() && rs->Valor(0, 0).AsData() != inicio.AddDias(-1))
        throw fw::EnField("DATAINICIAL", msg::ModeloForaDaSequencia);
}

// The lookup class is registered along with the screen, so that its own wording of the models is
// used.
static const fw::RegistrarCadastro<TVornDMOpcaoIFRSModelo, TVornDCOpcaoIFRSModelo> regDMOpcaoIFRSModelo{
    kClasseDMOpcaoIFRSModelo, MontarDeclaracaoDMOpcaoIFRSModelo()};

} // namespace vorn
