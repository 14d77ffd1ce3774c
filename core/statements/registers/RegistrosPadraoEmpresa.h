#pragma once
// Registers kept once per standard chart and once per company (ratios, audit rules, revenues): a header
// table with a table of ordered lines ("SEQ") on each level. A company that follows a standard chart holds
// the chart's rows as copies (ORIGEMDADO 1) with codes in the chart's interval [CONTAINICIAL, CONTAFINAL],
// rows of its own (2) above it, and deactivated copies (0) instead of deleted ones. One implementation
// serves every such register, driven by its description.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct DescricaoRegistroPadraoEmpresa {
    std::string_view tabelaPadrao;     // PLPADINDICE
    std::string_view tabelaEspecifica; // PLESPINDICE
    std::string_view tabelaSeqPadrao;  // PLPADINDICESEQ
    std::string_view tabelaSeqEspecifica;
    std::string_view campoCodigo;    // CODIGOINDICE
    std::string_view campoDescricao; // DESCRINDICE
    // Refusals, each a field error on the code or the origin.
    std::string_view msgForaIntervaloPadrao; // a standard row outside its chart's interval
    std::string_view msgNaoUsaPadrao;        // origin 1 in a company without a standard chart
    std::string_view msgNovoNoIntervalo;     // a new company row with a code in the interval
    std::string_view msgPadraoForaIntervalo; // a company copy with a code outside the interval
    std::string_view msgPadraoInexistente;   // a company copy the standard chart does not hold
    std::string_view msgDesativado;          // a delete of a company copy, which deactivates it
    std::string_view msgFalhaExcluir;        // prefix of a failed removal of the company copies
    std::string_view msgIntervaloGrande;     // the interval ends above the company codes
    std::int64_t maximoEspecifico = 32767;
    // A new company row is the company's own at once; otherwise, in a company that follows a standard
    // chart, the user chooses its origin.
    bool origemPropriaNaInsercao = true;
};

// Columns the registers declare: nullable, as the tables other modules created before them.
fw::ColunaCampo ColunaRegistroPadraoEmpresa(fw::TipoColuna tipo, int tamanho = 0);
// A required small-integer field chosen from `lista` ("Texto=1;...") with its default.
fw::CampoTela ListaRegistroPadraoEmpresa(const char* nome, const char* caption, const char* hint,
                                         const char* lista, int padrao);

// The description whose standard or company header, or line table, is `tabela`; nullptr for none.
const DescricaoRegistroPadraoEmpresa* AcharRegistroPadraoEmpresa(std::string_view tabela);

// The standard code interval of a chart, [0, 0] when the chart has no configuration row.
struct IntervaloPadrao {
    std::int64_t minimo = 0;
    std::int64_t maximo = 0;
    bool Contem(std::int64_t codigo) const { return minimo <= codigo && codigo <= maximo; }
};
IntervaloPadrao LerIntervaloPadrao(fw::Sessao& sessao, std::int64_t codigoPadrao);

// Header of the standard level: its codes lie in the chart's interval; deleting one deletes its lines and,
// in the same transaction, the copies of the companies following the chart with their lines.
class TVornDMRegistroPadrao : public fw::TnDMClientDataSet {
public:
    TVornDMRegistroPadrao(fw::Sessao& s, const fw::DeclaracaoTela& d);
    IntervaloPadrao Intervalo();

protected:
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

    const DescricaoRegistroPadraoEmpresa& descricao_;
};

// Header of the company level.
class TVornDMRegistroEspecifico : public fw::TnDMClientDataSet {
public:
    TVornDMRegistroEspecifico(fw::Sessao& s, const fw::DeclaracaoTela& d);
    // The current row's company: its standard chart (0 when none) and that chart's interval.
    std::int64_t CodigoPadrao();
    bool UsaPlanoPadrao() { return CodigoPadrao() != 0; }
    IntervaloPadrao Intervalo();
    // The standard chart holds the current row's code.
    bool RegistroPadraoExistente();

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void CarregarPadrao();
    void ProporCodigo();
    void AntesDeExcluir();

    const DescricaoRegistroPadraoEmpresa& descricao_;
    std::optional<std::string> empresaLida_;
    std::int64_t codigoPadrao_ = 0;
    IntervaloPadrao intervalo_;
};

// Lines of a header, moved up and down among the header's lines.
class TVornDMRegistroSeq : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;
    bool MoverAcima();
    bool MoverAbaixo();

protected:
    void DepoisConfigurar() override;
};

// Deletes the lines of the header (key fields and values) from `tabelaSeq`.
void ExcluirLinhasRegistro(fw::Conexao& con, std::string_view tabelaSeq, std::string_view campoDono,
                           const fw::Variant& dono, std::string_view campoCodigo, const fw::Variant& codigo);

} // namespace vorn
