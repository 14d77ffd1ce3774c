#pragma once
// What a run of the ECD reader is told (company, period, modes, the caller's hooks) and the types the
// import screens share with it.

#include "framework/base/Data.h"
#include "framework/base/TRecord.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {
class Conexao;
class TnControleMensagem;
class TnFraProgresso;
class TnClientDataSet;
} // namespace fw

namespace vorn::ecd {

class TImpFabrica;

// How entries are taken from the file: from the I155 totals or from every I200/I250 entry.
enum class TTipoImpLancamentoECD : std::uint8_t { tecdTotal = 0, tecdIndividual = 1 };

// The company account a file account is related to; ContaCtb 0 when none.
struct TRecDadosRelac {
    double ContaCtb = 0;
    std::string ClassifContaAnterior;
    std::string ContaCtbAnterior;
    std::string DescrContaAnterior;
};

struct TnConfigImpECD {
    // Hooks. A caller that sets one of the OnCarregar hooks takes that register's lines instead of its
    // processor; the processors set the others for one another. The reader clears them all at the end of
    // its run, so none is reached once the processors are gone.
    std::function<TRecDadosRelac(const std::string& contaArquivo)> ProcessarI050;
    fw::TRecord::EventoLeitura OnCarregarI050, OnCarregarI052, OnCarregarI150, OnCarregarI155;
    std::function<std::int64_t(const std::string& centroArquivo)> ProcessarI100;
    std::function<void()> GravarObjetos;
    std::function<std::string(int historicoArquivo)> ProcessarI075;

    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    fw::Data DataInicial;
    fw::Data DataFinal;
    bool AtualizarHistorico = false;
    int Planoreferencial = -1;
    int CentroCusto = -1;
    bool ImportarSaldoInicial = false;
    TTipoImpLancamentoECD ImportarLancamentos = TTipoImpLancamentoECD::tecdTotal;
    bool TrocaEscritorio = false;
    bool NaoImportarDadosPlanoContaAnterior = false;
    std::string Arquivo;
    // Digits only.
    std::string CNPJEstab;
    bool ArquivoValido = false;
    fw::TnFraProgresso* progresso = nullptr;
    bool SomenteRegistroI050 = false;
    bool NaoGravarObjetos = false;
    bool ImportacaoWizard = false;
    fw::TnClientDataSet* curRelacContas = nullptr;
    // Where the run's errors, warnings and its closing confirmation go.
    fw::TnControleMensagem* mensagens = nullptr;
    // The company's database, read for the lookups and numbers of the run.
    fw::Conexao* conexao = nullptr;
    // The run's pending work; the reader's own.
    TImpFabrica* fabrica = nullptr;
    // Set at the 0990 line of a file found to be the establishment's: block I is read only after it.
    bool BlocoZeroConferido = false;
};

} // namespace vorn::ecd
