#pragma once
// The company configuration that shapes the journal-entry screen and its rules, and its reading. The entry
// module owns one reader per instance (so per session) and asks its getters from field events and
// validation: each getter reads again only when the company of the row changed. A run appending entries of
// several companies in turn keeps each company's reading instead (see the constructor).

#include "framework/base/Data.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

// What is shown beside the debit and credit accounts (CFGEMPRESACTB.EXIBEDESCTITDEBCRED 0..3).
enum class TnTipoExibeTituloSaldo { tetNenhum = 0, tetAmbos = 1, tetSaldo = 2, tetTitulo = 3 };

// A null date (serial 0) is no date.
struct TConfigEmpresaLctoCtb {
    int CodigoEmpresa = 0;
    bool UsaLote = true;
    bool UsaNumeroDcto = true;
    fw::Data DataInicialCentroCusto;
    fw::Data DataInicialExerc;
    fw::Data DataFinalExerc;
    fw::Data DataFinalLote;
    fw::Data DataInicialLote;
    bool UsaOrigemLctoCtb = true;
    bool InformaCodigoKaf = true;
    bool UsaCentroCusto = false;
    bool UsaUltimosLcto = true;
    bool UsaDifLancamento = false;
    std::string ChaveConfigUsu;
    TnTipoExibeTituloSaldo TipoExibeTituloSaldo = TnTipoExibeTituloSaldo::tetNenhum;
    bool MostraCadLctoGer = true;
    bool UsaAtividades = false;
    fw::Data DataInicialAtividades;
    bool PodeLancarGerencial = false;
    bool PodeLancarAtividade = false;
    bool ModoAnalitico = false;
    int CodigoEmpresaSelecao = 0;
    int CodigoEstabSelecao = 0;
    fw::DataHora DataInicialSelecao;
    fw::DataHora DataFinalSelecao;
    // The company (as text) of the last reading; empty forces the next one.
    std::string ChaveConfig;
    bool PossuiSPED = false;
    bool EhOptanteIFRS = false;
    bool EhOptanteFCONT = false;
    // The company chart's group masks; none for company 0 or a company without a chart configuration.
    std::optional<std::array<std::string, 9>> MascGrupos;
    bool FilialSelecionada = false;
    bool PertenceLote = false;
    std::string CodigoOrigLctoCtb;
    bool ControlarDiferenca = false;
    std::string ChaveConfigIFRS;
    bool EhProdutorRural = false;
};

class TVornConfigEmpresaLctoCtb {
public:
    // `codigoEmpresa` answers the company of the entry being edited (0 when none). While `guardarPorEmpresa`
    // answers true (a run's import mode), each company's reading is kept and taken again when the run comes
    // back to that company; a forced reading or LimparChaveConfig reads again.
    TVornConfigEmpresaLctoCtb(fw::Sessao& sessao, std::function<int()> codigoEmpresa,
                              std::function<bool()> guardarPorEmpresa = {});

    // Reads the company's configuration when the company changed since the last reading (or takes the kept
    // reading, see the constructor), or always with `somenteAtualizar`. A company without a configuration row
    // (or without a fiscal-year start) gets the defaults of TConfigEmpresaLctoCtb, whatever was read before.
    void PegarConfigEmpresa(bool somenteAtualizar);
    // Activity control of the company from its IFRS option.
    void PegarConfigAtividade(int empresa);
    // Forces the next getter to read again.
    void LimparChaveConfig();

    const TConfigEmpresaLctoCtb& Config() const { return cfg_; }
    // Classifications of the accounts linked to cost centres; filled only for a company using them.
    const std::vector<std::string>& GerencialGrupo() const { return gerencialGrupo_; }

    fw::Data GetDataInicialExerc();
    fw::Data GetDataFinalExerc();
    bool GetUsaOrigemLctoCtb();
    fw::Data GetDataInicialAtividades();
    fw::Data GetDataInicialCentroCusto();
    bool GetUsaAtividades();
    bool GetUsaCentroCusto();
    bool GetUsaDifLancamento();
    bool GetUsaLote();
    bool GetUsaNumeroDcto();
    bool GetExibirUltimosLancamentos();
    TnTipoExibeTituloSaldo GetTipoExibeTituloSaldo();

private:
    // What was read of one company: the configuration's company fields and the cost-centre groups.
    struct LeituraEmpresa {
        TConfigEmpresaLctoCtb cfg;
        std::vector<std::string> gerencialGrupo;
    };

    void LerEmpresa(int empresa);
    void AplicarSemConfiguracao();
    void LerGerencialGrupo(int empresa);
    bool GuardarPorEmpresa() const { return guardarPorEmpresa_ && guardarPorEmpresa_(); }
    bool TomarGuardada(int empresa);

    fw::Sessao& sessao_;
    std::function<int()> codigoEmpresa_;
    std::function<bool()> guardarPorEmpresa_;
    TConfigEmpresaLctoCtb cfg_;
    std::vector<std::string> gerencialGrupo_;
    std::map<int, LeituraEmpresa> guardadas_;
};

} // namespace vorn
