#pragma once
// The BACEN COSIF balance documents 4010 (monthly) and 4016 (semiannual): the company's balances in a COSIF
// referential chart written as XML (UTF-8), checked against the schema and saved. A generator serves one
// generation: Parametros, Gerar, Validar, Salvar, in this order.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

enum class TnTipoArquivo { taNenhum, ta4010, ta4016 };
enum class TnSemestre { tsNenhum, ts1Semestre, ts2Semestre };
enum class TnTipoRemessa { trNenhum, trInclusao, trSubstituicao };

struct TRecParametros {
    int CodigoEmpresa = 0;
    // 0 or less: all establishments.
    int CodigoEstab = 0;
    int CodigoPlanoReferencial = 0;
    TnTipoArquivo TipoArquivo = TnTipoArquivo::taNenhum;
    fw::Data Competencia;
    TnSemestre Semestre = TnSemestre::tsNenhum;
    fw::Data Ano;
    TnTipoRemessa TipoRemessa = TnTipoRemessa::trNenhum;
    std::filesystem::path PastaDestino;
    // The schema file; empty: PegarPastaDados()/schemas/COSIF/v1_0/XSD_4010_v0.xsd.
    std::filesystem::path Schema;
};

// One account of the referential balances.
struct ContaCOSIF {
    std::string classifRefer;
    fw::Decimal saldoAtual;
    bool semSaldo = false;
};

// A line for the process's message tree: a warning (with its detail lines) or a confirmation.
struct MensagemCOSIF {
    bool aviso = true;
    std::string texto;
    std::vector<std::string> detalhes;
};

class IGerarArqXmlCOSIF {
public:
    virtual ~IGerarArqXmlCOSIF() = default;
    virtual IGerarArqXmlCOSIF& Parametros(const TRecParametros& parametros) = 0;
    // Runs the referential balance process (by name, tag "COSIF") and builds the document.
    virtual IGerarArqXmlCOSIF& Gerar(fw::Sessao& sessao) = 0;
    // Builds the document from the given balances (the company's tax id read from the session's database).
    virtual IGerarArqXmlCOSIF& GerarComContas(fw::Sessao& sessao, std::vector<ContaCOSIF> contas) = 0;
    virtual IGerarArqXmlCOSIF& Validar() = 0;
    // The written file; nullopt when it could not be saved (the reason is among the messages).
    virtual std::optional<std::filesystem::path> Salvar() = 0;
    virtual std::string XML() const = 0;
    virtual const std::vector<MensagemCOSIF>& Mensagens() const = 0;
    virtual fw::Data InicioPeriodo() const = 0;
    virtual fw::Data FimPeriodo() const = 0;
    virtual std::string FiltroOrigem() const = 0;
};

class TVornGerarArqXmlCOSIFFactory {
public:
    // nullptr for taNenhum.
    static std::unique_ptr<IGerarArqXmlCOSIF> Gerador(TnTipoArquivo tipo);
};

// The stand-in schema of the two documents, written from the published layout.
const char* XsdPadraoCOSIF();

} // namespace vorn
