/*
 * Ties each account of one company to a line of its statement plan, as a specialisation of the
 * shared base process. ValidarDado comes first, because it fixes the company code that the queries
 * bind. ExecutarProcesso then reads the standard chart before the base load, and LerConfiguracao
 * compares that chart's plan with the company's own to decide whether the chart's account range
 * stays locked. ContaDoPadrao answers from that shared state, and ValidarAntesDeGravar checks the
 * rows once more before a save.
 */
#include "core/statements/plans/VornDPPlEspConfigurarDRE_U.h"

#include "core/statements/plans/PlanosDemonstracao.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::Variant;

constexpr const char* kClasseDPPlEspConfigurarDRE = "TVornDPPlEspConfigurarDRE";

// The field names here are the ones ValidarAntesDeGravar looks up. CONTAPLANOPADRAO and
// CONTADREORIGINAL serve the lock check: the first marks a row of the standard chart with 1, the
// second holds the line the row had when loaded. The company item is hidden, so its value comes
// from the caller or from the session's selection.
const fw::DeclaracaoProcesso kDeclDPPlEspConfigurarDRE{
    .caption = "Configurar Demonstração - Plano Específico",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false},
              {.alias = "pTipoPlano",
               .caption = "Demonstração",
               .hint = "Informe qual demonstração deseja configurar no plano da empresa",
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
               {.nome = "TIPOCONTADRE", .tipo = TipoCampo::Smallint, .caption = "Tipo"},
               {.nome = "CONTAPLANOPADRAO", .tipo = TipoCampo::Integer, .caption = "Plano Padrão"},
               {.nome = "CONTADREORIGINAL",
                .tipo = TipoCampo::Largeint,
                .caption = "Conta Demonstração Original"}},
          .edicao = fw::EdicaoResultado{.acaoSalvar = "actGravar"}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\110 Demonstrações Contábeis\\20 Demonstrações",
               .caption = "Relacionar Demonstrações Contábeis - Plano Específico",
               .ordem = 30}},
};

std::int64_t LinhaOuZeroDPPlEspConfigurarDRE(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

} // namespace

TVornDPPlEspConfigurarDRE::TVornDPPlEspConfigurarDRE(fw::Sessao& s)
    : TVornDPConfigurarDREBase(s, kDeclDPPlEspConfigurarDRE, "Configurar Demonstração Contábil") {}

void TVornDPPlEspConfigurarDRE::ValidarDado() {
    TVornDPConfigurarDREBase::ValidarDado();
    // The selected company, unless the caller named one.
    auto texto = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    if (texto.empty()) {
        const auto selecionada = GetSessao().Selecao().GetParam("CodigoEmpresa");
        if (!selecionada.IsNull()) texto = selecionada.AsString();
    }
    empresa_ = fw::InteiroOuZero(texto);
    if (empresa_ <= 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    ValidarTipoPlano(fw::InteiroOuZero(fw::Trim(Param("pTipoPlano").GetAsString())),
                     "Plano demonstração contábil inválido!");
}

void TVornDPPlEspConfigurarDRE::ExecutarProcesso() {
    LerPlanoPadrao();
    TVornDPConfigurarDREBase::ExecutarProcesso();
}

// Everything is reset first, so that a range read for an earlier company cannot lock accounts of
// this one. When the chart's row is not found, the flag stays on with plan code 0; LerConfiguracao
// refuses a company plan of 0, so the two codes then differ and it switches the lock off.
void TVornDPPlEspConfigurarDRE::LerPlanoPadrao() {
    FUsaPlanoPadrao = false;
    FContaInicial = FContaFinal = FCodigoDemCtbPadrao = 0;
    const auto padrao =
        GetSessao().SQL().PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :pEmpresa",
                                          {Variant(static_cast<long long>(empresa_))});
    if (padrao.IsNull()) return;
    FUsaPlanoPadrao = true;
    const auto v = GetSessao().SQL().PegarValoresCampo(
        "CFGPLANOPADRAO", fmt::format("CONTAINICIAL, CONTAFINAL, CODIGO{}", Sufixo()),
        "CODIGOPADRAO = :pPadrao", {padrao});
    if (v.empty()) return;
    const auto numero = [](const Variant& x) { return x.IsNull() ? std::int64_t{0} : x.AsInt64(); };
    FContaInicial = numero(v[0]);
    FContaFinal = numero(v[1]);
    FCodigoDemCtbPadrao = numero(v[2]);
}

// Reads the plan code and the nine group types in one query: v[0] is the code and v[1] to v[9] are
// TIPOGRUPO1 to TIPOGRUPO9, hence the g + 1 below. It also settles FUsaPlanoPadrao, so
// LerPlanoPadrao must have run before it.
TVornDPConfigurarDREBase::ConfiguracaoPlano TVornDPPlEspConfigurarDRE::LerConfiguracao() {
    ConfiguracaoPlano config;
    try {
        std::string campos = fmt::format("CODIGO{}", Sufixo());
        for (int g = 1; g <= 9; ++g)
            campos += fmt::format(", TIPOGRUPO{}", g);
        const auto v =
            GetSessao().SQL().PegarValoresCampo("CFGPLANOESPEC", campos, "CODIGOEMPRESA = :pEmpresa",
                                                {Variant(static_cast<long long>(empresa_))});
        // An absent row and a null code both become 0, and the check that follows leaves before v
        // is indexed again.
        config.codigoDemonst = v.empty() || v[0].IsNull() ? 0 : v[0].AsInt64();
        if (config.codigoDemonst == 0)
            throw fw::ENError(fmt::format("Este plano de contas não possui um {} configurado!", Sufixo()));
        for (std::size_t g = 0; g < 9; ++g)
            config.tiposGrupo[g] = v[g + 1].IsNull() ? 0 : v[g + 1].AsInt();
    } catch (const std::exception& e) {
        throw fw::ENError(fmt::format("Problema ao abrir o cadastro dos planos {}!\n{}", Sufixo(), e.what()));
    }
    // The standard chart's range is locked only while it uses the company's plan.
    if (FUsaPlanoPadrao && config.codigoDemonst != FCodigoDemCtbPadrao) FUsaPlanoPadrao = false;
    return config;
}

// Both ends belong to the range: with 1000 to 1999, accounts 1000 and 1999 are locked and 2000 is
// not.
bool TVornDPPlEspConfigurarDRE::ContaDoPadrao(std::int64_t conta) const {
    return FUsaPlanoPadrao && FContaInicial <= conta && conta <= FContaFinal;
}

// The line types are read again from the plan: another session may have changed a line since the load.
void TVornDPPlEspConfigurarDRE::ValidarAntesDeGravar() {
    auto& ds = Grade();
    if (!ds.Active() || ds.IsEmpty()) return;
    const auto tipos = TiposLinhas();
    // The clone is walked row by row; the grid itself is moved only through IrParaConta, to show
    // the account that failed.
    auto clone = fw::TnClientDataSet::CloneCDS(ds);
    const auto& fConta = clone->FieldByName("CONTACTB");
    const auto& fLinha = clone->FieldByName("CONTADRE");
    const auto& fOriginal = clone->FieldByName("CONTADREORIGINAL");
    const auto& fPadrao = clone->FieldByName("CONTAPLANOPADRAO");
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto linha = LinhaOuZeroDPPlEspConfigurarDRE(fLinha);
        // A locked row never saves a change, so its original stays what the load read.
        if (fPadrao.AsInteger() == 1 && linha != LinhaOuZeroDPPlEspConfigurarDRE(fOriginal)) {
            IrParaConta(fConta.AsInt64());
            throw fw::EnField("CONTADRE", "Contas contábeis do Plano Padrão não podem ser alteradas!");
        }
        // An account may stay without a line, and then there is no type to check.
        if (linha <= 0) continue;
        // A line no longer in the plan is refused like one of another type.
        const auto it = tipos.find(linha);
        if (it == tipos.end() || it->second != kLinhaNormal) {
            IrParaConta(fConta.AsInt64());
            throw fw::EnField("CONTADRE", fmt::format("Conta {} deve ser do tipo Normal!", Sufixo()));
        }
    }
}

std::string TVornDPPlEspConfigurarDRE::MensagemFalhaGravar() const {
    return "Problema ao tentar atualizar os dados do Plano Específico!";
}

void TVornDPPlEspConfigurarDRE::AtualizarTelas() {
    fw::AtualizarDM("TVornDMPlanoEspec");
    fw::AtualizarDM("TVornDCPlanoEspec");
}

// In the browser the grid is read again after a save, whether it worked or not.
void TVornDPPlEspConfigurarDRE::actGravarExecute() {
    if (!fw::EhWeb()) {
        TVornDPConfigurarDREBase::actGravarExecute();
        return;
    }
    // Both outcomes reload through the base step, which skips LerPlanoPadrao and so keeps the
    // range already read. The bare throw passes on the original error after the reload.
    try {
        TVornDPConfigurarDREBase::actGravarExecute();
    } catch (...) {
        TVornDPConfigurarDREBase::ExecutarProcesso();
        throw;
    }
    TVornDPConfigurarDREBase::ExecutarProcesso();
}

// Registers the class by name while the program starts. It uses the declaration, so it must stay
// below it: such objects in one source file are initialised in the order of their definition.
static const fw::RegistrarClasse<TVornDPPlEspConfigurarDRE> regDPPlEspConfigurarDRE{
    kClasseDPPlEspConfigurarDRE, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPPlEspConfigurarDRE, kClasseDPPlEspConfigurarDRE)};

} // namespace vorn
