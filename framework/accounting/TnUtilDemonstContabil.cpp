/*
 * Answers the rules financial statements share: which chart groups a kind takes, whether a line is
 * printed or calculated, and which plans a chart uses. An instance also keeps the tax regime and
 * the plan codes of the last load, so those must be loaded before they are asked for. Kinds become
 * array positions by subtracting one, and the name list, the queried columns and the loaded codes
 * all share that order.
 */
#include "framework/accounting/TnUtilDemonstContabil.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {
namespace {

// The position is the kind minus 1 and the names also build the CODIGO column names, so reordering
// or renaming an entry changes which column a kind reads.
constexpr std::array<std::string_view, 7> kNomes{"DRE", "DOAR", "DVA", "DFCD", "DFCI", "DLPA", "DRA"};

[[noreturn]] void TipoInvalido(int tipo) {
    throw EDemonstrativoInvalido(fmt::format("Tipo de demonstração contábil inválido: {}", tipo));
}

std::size_t IndiceTipo(int tipo) {
    // Checking before subtracting keeps 0 from wrapping to a huge unsigned index.
    if (tipo < 1 || tipo > TnUtilDemonstContabil::DemonstCount()) TipoInvalido(tipo);
    return static_cast<std::size_t>(tipo - 1);
}

bool SoResultado(int tipoGrupo) {
    return tipoGrupo == kTipoGrupoResultado;
}
bool SoPassivo(int tipoGrupo) {
    return tipoGrupo == kTipoGrupoPassivo;
}
bool TodosOsGrupos(int tipoGrupo) {
    return tipoGrupo >= kTipoGrupoAtivo && tipoGrupo <= kTipoGrupoResultado;
}

// The least of the chart configurations this reads: their key and the seven plan codes.
TabelaDef ConfiguracaoPlano(std::string nome, std::string chave) {
    TabelaDef t{.nome = std::move(nome), .dono = false};
    t.colunas.push_back({.nome = chave, .tipo = TipoColuna::Smallint, .notNull = true});
    for (auto s : kNomes)
        t.colunas.push_back({.nome = "CODIGO" + std::string(s), .tipo = TipoColuna::Smallint});
    // The key name is moved only here, after the column above has copied it.
    t.chavePrimaria = {std::move(chave)};
    return t;
}

const RegistrarTabela registroCfgPlanoEspec{ConfiguracaoPlano("CFGPLANOESPEC", "CODIGOEMPRESA")};
const RegistrarTabela registroCfgPlanoPadrao{ConfiguracaoPlano("CFGPLANOPADRAO", "CODIGOPADRAO")};

} // namespace

std::string TnUtilDemonstContabil::Demonstrativo(int tipo) {
    return std::string(kNomes[IndiceTipo(tipo)]);
}

const std::array<int, 7>& TnUtilDemonstContabil::OrdemDemonstrativos() {
    static constexpr std::array<int, 7> ordem{kDemonstDRE,  kDemonstDRA,  kDemonstDOAR, kDemonstDVA,
                                              kDemonstDFCD, kDemonstDFCI, kDemonstDLPA};
    return ordem;
}

TnUtilDemonstContabil::Comparador TnUtilDemonstContabil::PegarComparador(int tipo) {
    switch (tipo) {
    case kDemonstDRE:
    case kDemonstDRA:
    case kDemonstDVA:
        return SoResultado;
    case kDemonstDLPA:
        return SoPassivo;
    case kDemonstDOAR:
    case kDemonstDFCD:
    case kDemonstDFCI:
        return TodosOsGrupos;
    default:
        // TipoInvalido throws and is marked noreturn, so no value is needed after the switch.
        TipoInvalido(tipo);
    }
}

bool TnUtilDemonstContabil::PossoImprimirPeloSaldo(int imprimir, const Decimal& saldo,
                                                   [[maybe_unused]] const Decimal& movimento) {
    // Only the sign matters: a balance of -5.00 prints under codes 2, 5 and 6 and is held back by
    // 3 and 4.
    const int sinal = saldo.Sign();
    switch (imprimir) {
    case kImprimirDiferenteZero:
        return sinal != 0;
    case kImprimirMaiorZero:
        return sinal > 0;
    case kImprimirMaiorIgualZero:
        return sinal >= 0;
    case kImprimirMenorZero:
        return sinal < 0;
    case kImprimirMenorIgualZero:
        return sinal <= 0;
    default: // Sempre, Somente Título and unknown codes
        return true;
    }
}

bool TnUtilDemonstContabil::PossoCalcularEImpirmirPeloSaldo(int imprimir, int calcular, const Decimal& saldo,
                                                            const Decimal& movimento) {
    // Every code but 2 calculates the line even when it is not printed. A title-only line with
    // code 2 still calculates, because the print test answers true for it.
    if (calcular != kCalcularQuandoImprimir) return true;
    return PossoImprimirPeloSaldo(imprimir, saldo, movimento);
}

bool TnUtilDemonstContabil::PossoImprimirPeloRegime(int impRegime, int regime) {
    const bool simples = regime == kRegimeSimplesNacional;
    const bool presumido = regime == kRegimeLucroPresumido;
    const bool real = regime == kRegimeLucroReal;
    switch (impRegime) {
    case kRegimeExcetoSimples:
        return !simples;
    case kRegimeExcetoPresumido:
        return !presumido;
    case kRegimeExcetoReal:
        return !real;
    case kRegimeExcetoSimplesPresumido:
        // Both regimes must be ruled out: a company under kRegimeLucroPresumido passes the first
        // test, fails the second, and the line is left out.
        return !simples && !presumido;
    case kRegimeExcetoSimplesReal:
        return !simples && !real;
    case kRegimeExcetoPresumidoReal:
        return !presumido && !real;
    default: // Sempre and unknown codes
        return true;
    }
}

void TnUtilDemonstContabil::CarregarRegimeEmpresa(int empresa, Data data) {
    regime_ = TnUtilTributacao(con_).RegimeNaData(empresa, data);
}

void TnUtilDemonstContabil::AtualizarDemonstrativosPlanoEspec(int empresa) {
    CarregarCodigos("CFGPLANOESPEC", "CODIGOEMPRESA", empresa);
}

void TnUtilDemonstContabil::AtualizarDemonstrativosPlanoPadrao(int codigoPadrao) {
    CarregarCodigos("CFGPLANOPADRAO", "CODIGOPADRAO", codigoPadrao);
}

int TnUtilDemonstContabil::CodigoDemonst(int tipo) const {
    return codigos_[IndiceTipo(tipo)];
}

// Table and key are this unit's constants; only the value is bound.
void TnUtilDemonstContabil::CarregarCodigos(std::string_view tabela, std::string_view chave, int valor) {
    std::string campos;
    // Columns are requested in kNomes order, giving "CODIGODRE, CODIGODOAR, ...", so value i of
    // the row belongs to kind i + 1.
    for (auto s : kNomes)
        campos += fmt::format("{}CODIGO{}", campos.empty() ? "" : ", ", s);
    const VarArray linha =
        TnDMSQLDataSet(con_).PegarValoresCampo(tabela, campos, fmt::format("{} = :pChave", chave), {valor});
    // Clearing first leaves 0, meaning no plan, for a chart without a row and for null columns;
    // negative codes are raised to 0 as well.
    codigos_.fill(0);
    for (std::size_t i = 0; i < linha.size() && i < codigos_.size(); ++i)
        if (!linha[i].IsNull()) codigos_[i] = std::max(linha[i].AsInt(), 0);
}

} // namespace fw
