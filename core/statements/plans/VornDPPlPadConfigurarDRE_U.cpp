/*
 * Ties each account of a standard chart to a line of its statement plan, adding to the shared base
 * process a check at the moment a line is typed. ValidarDado fixes the chart code first, and
 * LerConfiguracao uses it to find the plan and its group types. A typed line passes through
 * LinhaDigitada, which also fills in its type, and ValidarAntesDeGravar tests the rows again
 * before they are written. Either check refuses a line that is not Normal.
 */
#include "core/statements/plans/VornDPPlPadConfigurarDRE_U.h"

#include "core/statements/plans/PlanosDemonstracao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPPlPadConfigurarDRE = "TVornDPPlPadConfigurarDRE";

// TIPOCONTADRE is not entered on its own: LinhaDigitada sets it from the line typed in CONTADRE
// and empties it together with the line.
const fw::DeclaracaoProcesso kDeclDPPlPadConfigurarDRE{
    .caption = "Configurar Demonstração - Plano Padrão",
    .itens = {{.alias = "pCodigoPadrao", .dicionario = "CODIGOPADRAO", .requerido = true},
              {.alias = "pTipoPlano",
               .hint =
                   "Informe qual o tipo de demonstração que deseja configurar no plano padrão selecionado",
               .dicionario = "TIPODEMONSTRACAO",
               .padrao = "1",
               .requerido = true}},
    .resultados =
        {{.nome = "cdsConfigurarDRE",
          .campos =
              {{.nome = "CONTACTB", .tipo = TipoCampo::Largeint, .caption = "Conta Contábil"},
               {.nome = "TIPOCONTA", .tipo = TipoCampo::String, .tamanho = 2, .caption = "S/A"},
               {.nome = "DESCRCONTA", .tipo = TipoCampo::String, .tamanho = 150, .caption = "Descrição"},
               {.nome = "CODIGODRE", .tipo = TipoCampo::Integer, .caption = "Demonstração"},
               {.nome = "CONTADRE", .tipo = TipoCampo::Largeint, .caption = "Conta Demonstração"},
               {.nome = "TIPOCONTADRE", .tipo = TipoCampo::Smallint, .caption = "Tipo"}},
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar"}}},
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
               .caption = "Relacionar Demonstrações Contábeis - Plano Padrão",
               .ordem = 20}},
};

} // namespace

TVornDPPlPadConfigurarDRE::TVornDPPlPadConfigurarDRE(fw::Sessao& s)
    : TVornDPConfigurarDREBase(s, kDeclDPPlPadConfigurarDRE, "Configurar Demonstrativo") {}

void TVornDPPlPadConfigurarDRE::ValidarDado() {
    TVornDPConfigurarDREBase::ValidarDado();
    padrao_ = fw::InteiroOuZero(fw::Trim(Param("pCodigoPadrao").GetAsString()));
    if (padrao_ <= 0) throw fw::EnParam("pCodigoPadrao", "Código do Plano Padrão inválido!");
    // Kept as typed, because the error quotes the text and not the number read from it.
    const auto texto = fw::Trim(Param("pTipoPlano").GetAsString());
    ValidarTipoPlano(fw::InteiroOuZero(texto), fmt::format("Demonstração {} inválida!", texto));
}

// Only the query is inside the try. Its failures are replaced by one general message, while the
// error for a missing plan is thrown outside and keeps its own text.
TVornDPConfigurarDREBase::ConfiguracaoPlano TVornDPPlPadConfigurarDRE::LerConfiguracao() {
    ConfiguracaoPlano config;
    fw::VarArray v;
    try {
        std::string campos = fmt::format("CODIGO{}", Sufixo());
        for (int g = 1; g <= 9; ++g)
            campos += fmt::format(", TIPOGRUPO{}", g);
        v = GetSessao().SQL().PegarValoresCampo("CFGPLANOPADRAO", campos, "CODIGOPADRAO = :pPadrao",
                                                {Variant(static_cast<long long>(padrao_))});
    } catch (const std::exception&) {
        throw fw::ENError("Não foi possível carregar dados do PlanoPadrao");
    }
    // No row or a null code counts as 0 and ends at the next check, so v has its ten values when
    // the groups are read.
    config.codigoDemonst = v.empty() || v[0].IsNull() ? 0 : v[0].AsInt64();
    if (config.codigoDemonst == 0)
        throw fw::ENError(fmt::format("Este plano de contas padrão não possuí um {} configurado!", Sufixo()));
    for (std::size_t g = 0; g < 9; ++g)
        config.tiposGrupo[g] = v[g + 1].IsNull() ? 0 : v[g + 1].AsInt();
    return config;
}

// Typing checks the line at once; the save checks the rows again against the plan as saved now.
void TVornDPPlPadConfigurarDRE::LinhaDigitada(fw::TnField& campo) {
    auto& ds = campo.DataSet();
    // Without a line there is no type, so the old type goes too.
    if (campo.IsNull()) {
        DefinirTipoLinha(ds.FieldByName("TIPOCONTADRE"), fw::Variant());
        return;
    }
    // The plan comes from the row itself, so a line of the same number in another plan does not
    // count.
    const auto v =
        GetSessao().SQL().PegarValorCampo("DRE", "TIPOCONTADRE", "CODIGODRE = :pPlano AND CONTADRE = :pLinha",
                                          {ds.FieldByName("CODIGODRE").Value(), campo.Value()});
    if (campo.AsInt64() == 0 || v.IsNull()) {
        campo.Clear();
        throw fw::EnField("CONTADRE", fmt::format("Conta {} inexistente!", Sufixo()));
    }
    if (v.AsInt() != kLinhaNormal) {
        campo.Clear();
        throw fw::EnField("CONTADRE", fmt::format("Conta {} deve ser do tipo Normal!", Sufixo()));
    }
    DefinirTipoLinha(ds.FieldByName("TIPOCONTADRE"), v);
}

void TVornDPPlPadConfigurarDRE::ValidarAntesDeGravar() {
    auto& ds = Grade();
    if (!ds.Active() || ds.IsEmpty()) return;
    const auto tipos = TiposLinhas();
    auto clone = fw::TnClientDataSet::CloneCDS(ds);
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto& linha = clone->FieldByName("CONTADRE");
        // Null and 0 both mean no line and are allowed; a negative number goes on to the lookup.
        if (linha.IsNull() || linha.AsInt64() == 0) continue;
        // The types were read for this save, so a line removed or changed since it was typed is
        // caught here.
        const auto it = tipos.find(linha.AsInt64());
        if (it != tipos.end() && it->second == kLinhaNormal) continue;
        // Goes to the failing account before the error; the first bad row ends the check.
        IrParaConta(clone->FieldByName("CONTACTB").AsInt64());
        throw fw::EnField("CONTADRE", fmt::format("Conta {} deve ser do tipo Normal!", Sufixo()));
    }
}

std::string TVornDPPlPadConfigurarDRE::MensagemFalhaGravar() const {
    return "Problema ao tentar atualizar os dados do Plano Padrão!";
}

void TVornDPPlPadConfigurarDRE::AtualizarTelas() {
    fw::AtualizarDM("TVornDMPlanoPadrao");
    fw::AtualizarDM("TVornDCPlanoPadrao");
}

// The declaration must be initialised before this object, which holds as long as it stays earlier
// in the same file.
static const fw::RegistrarClasse<TVornDPPlPadConfigurarDRE> regDPPlPadConfigurarDRE{
    kClasseDPPlPadConfigurarDRE, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPPlPadConfigurarDRE, kClasseDPPlPadConfigurarDRE)};

} // namespace vorn
