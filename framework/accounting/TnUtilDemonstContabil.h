#pragma once
// The financial-statement kinds and the rules every statement shares: which chart groups a kind takes, when
// a statement line is printed and calculated, and the statement plans a chart uses.
//
// Kinds are numbered as stored in CFGDRE.TIPODEMONSTRACAO: 1 DRE, 2 DOAR, 3 DVA, 4 DFCD, 5 DFCI, 6 DLPA,
// 7 DRA. The kind's name is the suffix of its columns: the chart configurations (CFGPLANOESPEC,
// CFGPLANOPADRAO) hold the plan of kind S in "CODIGO" + S, and each account (PLANOESPEC, PLANOPADRAO) holds
// the plan in "CODIGO" + S and the plan line it feeds in "CONTA" + S (CODIGODRE / CONTADRE ...).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/siblings/TnUtilTributacao.h"

#include <array>
#include <string>
#include <string_view>

namespace fw {

// A statement kind outside 1..7.
class EDemonstrativoInvalido : public ENError {
public:
    using ENError::ENError;
};

inline constexpr int kDemonstDRE = 1;
inline constexpr int kDemonstDOAR = 2;
inline constexpr int kDemonstDVA = 3;
inline constexpr int kDemonstDFCD = 4;
inline constexpr int kDemonstDFCI = 5;
inline constexpr int kDemonstDLPA = 6;
inline constexpr int kDemonstDRA = 7;

// Types of the chart groups (TIPOGRUPO1..9).
inline constexpr int kTipoGrupoAtivo = 1;
inline constexpr int kTipoGrupoPassivo = 2;
inline constexpr int kTipoGrupoResultado = 3;

// When a line is printed (IMPRIMIRCONTADRE).
inline constexpr int kImprimirSempre = 1;
inline constexpr int kImprimirDiferenteZero = 2;
inline constexpr int kImprimirMaiorZero = 3;
inline constexpr int kImprimirMaiorIgualZero = 4;
inline constexpr int kImprimirMenorZero = 5;
inline constexpr int kImprimirMenorIgualZero = 6;
inline constexpr int kImprimirSomenteTitulo = 7;

// When a line enters the calculation (CALCULARCONTADRE).
inline constexpr int kCalcularSempre = 1;
inline constexpr int kCalcularQuandoImprimir = 2;

// Printing by the company's tax regime (IMPCONTADREREGIME).
inline constexpr int kRegimeImprimirSempre = 1;
inline constexpr int kRegimeExcetoSimples = 2;
inline constexpr int kRegimeExcetoPresumido = 3;
inline constexpr int kRegimeExcetoReal = 4;
inline constexpr int kRegimeExcetoSimplesPresumido = 5;
inline constexpr int kRegimeExcetoSimplesReal = 6;
inline constexpr int kRegimeExcetoPresumidoReal = 7;

class TnUtilDemonstContabil {
public:
    // Whether accounts of a chart group of the given type take part in a statement kind.
    using Comparador = bool (*)(int tipoGrupo);

    // The connection the chart configurations and the company regime are read from; not owned.
    explicit TnUtilDemonstContabil(Conexao& con) : con_(con) {}

    // ---- Kinds ----
    static constexpr int DemonstCount() { return 7; }
    // "DRE", "DOAR", "DVA", "DFCD", "DFCI", "DLPA", "DRA"; EDemonstrativoInvalido outside 1..7.
    static std::string Demonstrativo(int tipo);
    // The order in which the rules walk the kinds: DRE, DRA, DOAR, DVA, DFCD, DFCI, DLPA.
    static const std::array<int, 7>& OrdemDemonstrativos();
    // DRE, DRA and DVA take the result groups; DLPA the liability groups (equity lives there); DOAR, DFCD
    // and DFCI every group. Any other group type (0, or -1 for a chart without types) is refused.
    static Comparador PegarComparador(int tipo);

    // ---- Printing and calculation of a line ----
    // A code outside its list answers as the column's default, 1 ("Sempre"), so a line whose column was
    // never filled (read as 0) is not dropped from a statement.
    static bool SomenteTitulo(int imprimir) { return imprimir == kImprimirSomenteTitulo; }
    // The conditions read the balance; a title-only line is printed (without its value). The movement is
    // part of the callers' row and changes no answer.
    static bool PossoImprimirPeloSaldo(int imprimir, const Decimal& saldo, const Decimal& movimento = {});
    // "Apenas quando imprimir" enters the calculation exactly when PossoImprimirPeloSaldo says so.
    static bool PossoCalcularEImpirmirPeloSaldo(int imprimir, int calcular, const Decimal& saldo,
                                                const Decimal& movimento = {});
    // Against a regime of TnUtilTributacao (kRegimeSimplesNacional ...). An unknown regime is none of the
    // excepted ones, so it prints under every code.
    static bool PossoImprimirPeloRegime(int impRegime, int regime);

    // ---- Company regime ----
    // The company's regime valid at the date (REGIMETRIBUTARIOEMPRESA); kRegimeDesconhecido when none.
    void CarregarRegimeEmpresa(int empresa, Data data);
    int Regime() const { return regime_; }
    // Against the regime last loaded (unknown before the first load).
    bool PossoImprimirPeloRegime(int impRegime) const { return PossoImprimirPeloRegime(impRegime, regime_); }

    // ---- Statement plans of a chart ----
    // The seven plan codes of the company's chart configuration (CFGPLANOESPEC) or of a standard chart's
    // (CFGPLANOPADRAO). Each load replaces the previous one; a chart without configuration uses none.
    void AtualizarDemonstrativosPlanoEspec(int empresa);
    void AtualizarDemonstrativosPlanoPadrao(int codigoPadrao);
    // The chart uses kind `tipo` when its plan code is filled and positive.
    bool UsaDemonst(int tipo) const { return CodigoDemonst(tipo) > 0; }
    // The chart's plan of the kind; 0 when it uses none.
    int CodigoDemonst(int tipo) const;

private:
    void CarregarCodigos(std::string_view tabela, std::string_view chave, int valor);

    Conexao& con_;
    int regime_ = kRegimeDesconhecido;
    std::array<int, 7> codigos_{}; // by kind - 1
};

} // namespace fw
