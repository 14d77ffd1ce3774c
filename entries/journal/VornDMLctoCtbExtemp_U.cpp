#include "entries/journal/VornDMLctoCtbExtemp_U.h"

#include "entries/journal/CampoChaveLctoCtb.h"
#include "entries/journal/MensagensSatelitesLancamento.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMLctoCtbExtemp = "TVornDMLctoCtbExtemp";

// Under centralised bookkeeping (TIPOESCRITURACAO 1) the head office's option counts for every branch.
constexpr const char* kSqlInicioEscrituracaoExtemp =
    "SELECT DATAINIGER FROM OPCAOSPEDCTBDET WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = CASE WHEN "
    "TIPOESCRITURACAO = 1 THEN 1 ELSE :pCodigoEstab END ORDER BY DATAOPCAO";

const fw::DeclaracaoTela kDeclDMLctoCtbExtemp{
    .tabela = "LCTOCTBEXTEMP",
    .caption = " Data da Ocorrência do Lançamento Extemporâneo",
    .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
    .campos =
        {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
         {.nome = "CHAVELCTOCTB", .definicao = DefinicaoChaveLctoCtbSatelite(), .required = true},
         {.nome = "DATAEXTEMP", .dicionario = "DICDATA", .caption = "Data da Ocorrência", .required = true}},
    .classeConsulta = "TVornDCLctoCtbExtemp",
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOEMPRESA;CHAVELCTOCTB",
    .tabelaPropria = false,
    .menus = {{.categoria = "02 Movimentos",
               .caption = "Data Ocorrência do Lançamento Extemporâneo",
               .ordem = 0,
               .criarMenu = false,
               .criarHTTP = false}},
};

// The SPED option details of a company, as far as the occurrence date reads them.
fw::TabelaDef OpcaoSpedCtbDetExtemp() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    return {.nome = "OPCAOSPEDCTBDET",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("DATAOPCAO", TipoColuna::Date),
                        ColunaTabela("TIPOESCRITURACAO", TipoColuna::Smallint),
                        ColunaTabela("DATAINIGER", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAOPCAO"},
            .dono = false};
}

} // namespace

void TVornDMLctoCtbExtemp::CarregarLctoCtb() {
    auto& ds = CDS();
    if (!ds.Active()) Abrir();
    const std::vector<fw::Variant> chave{fw::Variant(CodigoEmpresa),
                                         fw::Variant(static_cast<long long>(ChaveLcto))};
    if (ds.Locate("CODIGOEMPRESA;CHAVELCTOCTB", chave)) {
        ds.Edit();
        return;
    }
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetValue(chave[0]);
    ds.FieldByName("CHAVELCTOCTB").SetValue(chave[1]);
}

fw::Data TVornDMLctoCtbExtemp::CarregarDataInicioEscrituracao() {
    const auto linhas =
        fw::ExecutarSQLRO(GetSessao().GetConexao(), kSqlInicioEscrituracaoExtemp,
                          {CDS().FieldByName("CODIGOEMPRESA").Value(), fw::Variant(CodigoEstab)});
    if (linhas->IsEmpty()) return {};
    const auto& ultima = linhas->Valor(linhas->RecordCount() - 1, 0);
    return ultima.IsNull() ? fw::Data() : ultima.AsData();
}

void TVornDMLctoCtbExtemp::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The dialog ends with the save.
    auto anterior = CDS().SetEvento(fw::Evento::AfterPost, nullptr);
    CDS().SetEvento(fw::Evento::AfterPost, [this, anterior = std::move(anterior)](fw::TnClientDataSet& ds) {
        if (anterior) anterior(ds);
        if (PodeConfigurarVisual()) {
            auto& forms = GetSessao().Servico<fw::FormulariosAbertos>();
            if (auto* form = forms.FormDe(*this)) form->SetModalResult(1);
        }
    });
}

void TVornDMLctoCtbExtemp::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& data = CDS().FieldByName("DATAEXTEMP");
    if (!data.IsNull() && data.AsData() >= CarregarDataInicioEscrituracao())
        throw fw::EnField("DATAEXTEMP", msg::DataExtempAposInicioEscrituracao);
}

static const fw::RegistrarCadastro<TVornDMLctoCtbExtemp> regDMLctoCtbExtemp{kClasseDMLctoCtbExtemp,
                                                                            kDeclDMLctoCtbExtemp};
static const fw::RegistrarTabela registroOpcaoSpedCtbDetExtemp{OpcaoSpedCtbDetExtemp()};

} // namespace vorn
