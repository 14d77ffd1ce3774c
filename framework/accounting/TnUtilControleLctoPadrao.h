#pragma once
// The programmed-entry controller of a session. A programmed entry is a template of entry lines per company
// (TABLCTOCTBPROGESPECDET). The entry screen loads its lines one row at a time (VerificarCarregarDados: the
// first call loads line 1, each further call the next line, while VerificarSequencia says lines are left);
// the programmed-entry process sets the posting options and, after each entry posted with a programmed-entry
// code, has it replicated over the period (GerarLancamentosPeriodo).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class Conexao;
class Sessao;
class TnClientDataSet;

class TnUtilControleLctoPadrao {
public:
    // The connection is not owned.
    explicit TnUtilControleLctoPadrao(Conexao& con) : con_(con) {}
    // The session's connection; so the session keeps one as its service.
    explicit TnUtilControleLctoPadrao(Sessao& sessao);

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int GetCodigoEmpresa() const { return empresa_; }
    void SetCodigoLctoProg(int codigo) { codigoLctoProg_ = codigo; }
    int GetCodigoLctoProg() const { return codigoLctoProg_; }
    // The entry dataset the lines are loaded into and the replicas appended to; not owned.
    void SetCdsLctoProg(TnClientDataSet& ds) { cds_ = &ds; }

    // Posting options of the programmed-entry process: the screen posts programmed entries (LancaProg) or
    // the process posts them itself (GerarPeriodo); either one has the posted entry replicated.
    void SetLancaProg(bool valor) { lancaProg_ = valor; }
    bool GetLancaProg() const { return lancaProg_; }
    void SetGerarPeriodo(bool valor) { gerarPeriodo_ = valor; }
    bool GetGerarPeriodo() const { return gerarPeriodo_; }
    // 0: the establishment of the entry posted.
    void SetCodigoEstab(int estab) { estab_ = estab; }
    // Empty: the value of the entry posted.
    void SetCodigoLote(std::string lote) { lote_ = std::move(lote); }
    void SetTipoLcto(std::string tipo) { tipo_ = std::move(tipo); }
    void SetNumeroDocumento(std::string numero) { numeroDocumento_ = std::move(numero); }
    // The replication period and the day of the month of each replica (a null date: the posted entry's day).
    void SetDataIni(Data data) { dataIni_ = data; }
    void SetDataFim(Data data) { dataFim_ = data; }
    void SetDataLanc(Data data) { dataLanc_ = data; }

    // Loads the next line of the programmed entry into the dataset's current row (editing it when needed):
    // accounts, history, complement, value, the programmed-entry code, and the line's establishment when
    // it has one. Another company or code starts again at line 1, and so does a call after the last line.
    // Raises ENError without a dataset or when the programmed entry has no lines.
    void VerificarCarregarDados();
    // Lines of the programmed entry being loaded are left.
    bool VerificarSequencia() const;
    // The number of the next line to load (1 before the first).
    int GetLinha() const { return linha_; }
    // Forgets the programmed entry being loaded: the next load starts again.
    void LimparChaveOld();

    // Appends to the dataset, and posts, one copy of its current row (the entry just posted) per month of
    // the period, on the day asked (clamped to the month's end), leaving out the posted entry's own month,
    // which it already stands for; the copies take the options
    // set and no key or transaction number (the dataset's module gives them theirs). Does nothing without
    // LancaProg or GerarPeriodo, without both dates, or while it is already replicating (the copies'
    // own posts). Answers how many copies were posted.
    int GerarLancamentosPeriodo();

private:
    struct LinhaProg {
        Variant contaDeb;
        Variant contaCred;
        Variant historico;
        Variant complemento;
        Variant valor;
        int estab = 0;
    };

    Conexao& con_;
    int empresa_ = 0;
    int codigoLctoProg_ = 0;
    TnClientDataSet* cds_ = nullptr;
    bool lancaProg_ = false;
    bool gerarPeriodo_ = false;
    int estab_ = 0;
    std::string lote_;
    std::string tipo_;
    std::string numeroDocumento_;
    Data dataIni_;
    Data dataFim_;
    Data dataLanc_;
    bool replicando_ = false;
    // The programmed entry being loaded: its key, its lines and the next line.
    int empresaOld_ = 0;
    int codigoOld_ = 0;
    std::vector<LinhaProg> linhas_;
    int linha_ = 1;
};

// The current session's programmed-entry controller.
TnUtilControleLctoPadrao& ControleLctoPadrao();
TnUtilControleLctoPadrao& ControleLctoPadrao(Sessao& sessao);

} // namespace fw
