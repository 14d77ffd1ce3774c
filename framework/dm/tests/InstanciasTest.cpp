/*
 * Checks the data modules a session keeps: CriarDM gives back the one held under a class name and
 * tag, CriarDMNovo makes one its caller owns, and other functions free, refresh or find open
 * modules by name. The test modules log their creation and end in a shared list and count the
 * living ones, so the tests can compare exact sequences. The free functions act on the session
 * that EscopoSessao makes active, and the registrations at the end of the file make the classes
 * creatable by name. The last tests cover the class name PegarNomeClasseLctoCtb picks from
 * vorn.ini.
 */
#include "framework/dm/Instancias.h"
#include "framework/base/Arquivos.h"
#include "framework/session/Sessao.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// What the test modules went through, in order.
std::vector<std::string>& Eventos() {
    // Built on first use and shared by the test modules; SetUp empties it.
    static std::vector<std::string> eventos;
    return eventos;
}

class TDMMotorTeste : public TnDM {
public:
    // Covers the derived classes too, as their constructors and destructors pass through this one.
    // A module leaked or freed too soon shows as a wrong count.
    static inline int vivos = 0;

    explicit TDMMotorTeste(Sessao& s) : TnDM(s) {
        ++vivos;
        Eventos().push_back("ctor");
    }
    ~TDMMotorTeste() override {
        --vivos;
        Eventos().push_back("dtor");
    }
    // Runs apart from the constructor, where a virtual call would not reach a derived class. The
    // event goes in after the base call and records whether visual setup was allowed at that
    // moment; NomeClasse gives the registered name, so subclasses log their own.
    void DataModuleCreate() override {
        TnDM::DataModuleCreate();
        Eventos().push_back("create " + NomeClasse() + (PodeConfigurarVisual() ? " visual" : ""));
    }
    void DataModuleDestroy() override {
        Eventos().push_back("destroy " + NomeClasse());
        TnDM::DataModuleDestroy();
    }
    void Refresh() override { ++refreshes; }

    int refreshes = 0;
};

// Another class derived from the engine, registered under its own name.
class TDMFilhoTeste : public TDMMotorTeste {
public:
    using TDMMotorTeste::TDMMotorTeste;
};

// Derives straight from TnDM, so it adds nothing to the events or the count, and a cast to
// TDMMotorTeste fails.
class TDMOutroTeste : public TnDM {
public:
    using TnDM::TnDM;
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

class TDMFalhaAoCriar : public TDMMotorTeste {
public:
    using TDMMotorTeste::TDMMotorTeste;
    // Static, so it keeps its value from one test to the next; the test that uses it sets it
    // first.
    static inline bool falhar = true;
    void DataModuleCreate() override {
        // "create" is already logged when the error leaves, so the module fails halfway through
        // its creation.
        TDMMotorTeste::DataModuleCreate();
        if (falhar) throw ENError("falhou ao criar");
    }
};

class TDMFalhaAoDestruir : public TDMMotorTeste {
public:
    using TDMMotorTeste::TDMMotorTeste;
    void DataModuleDestroy() override {
        // The base call logs "destroy" before the error, so the sequences still show that this
        // step ran.
        TDMMotorTeste::DataModuleDestroy();
        throw ENError("falhou ao destruir");
    }
};

// A module that frees another by name while it ends.
class TDMDonoTeste : public TDMMotorTeste {
public:
    using TDMMotorTeste::TDMMotorTeste;
    void DataModuleCreate() override {
        TDMMotorTeste::DataModuleCreate();
        GetSessao().Servico<Instancias>().CriarDM("TDMOutroTeste", this, "5");
    }
    void DataModuleDestroy() override {
        // Happens before this module logs its own "destroy". When the session is ending, the
        // instance map therefore loses another entry while it is freeing this one.
        GetSessao().Servico<Instancias>().DestruirDM("TDMOutroTeste", "5");
        TDMMotorTeste::DataModuleDestroy();
    }
};

// A screen on the working period; one of its instances refuses to reload, as one with unsaved changes does.
class TDMPeriodoTeste : public TDMMotorTeste {
public:
    using TDMMotorTeste::TDMMotorTeste;
    // Names of the selection parameters the module reads, separated by ";" with blanks allowed.
    // ReconfigurarDM refreshes the modules whose list has one of the changed names.
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa; DataLctoCtb_MAIORIGUAL"; }
    void Refresh() override {
        // Counted before the refusal, so the counter shows that the module was asked even when it
        // throws.
        TDMMotorTeste::Refresh();
        if (recusar) throw ENError("alterações não salvas");
    }
    bool recusar = false;
};

class TDMEmpresaTeste : public TDMMotorTeste {
public:
    using TDMMotorTeste::TDMMotorTeste;
    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }
};

class InstanciasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Modules kept by the previous test end with its session, after the test body, and still
        // log events and change the count.
        Eventos().clear();
        TDMMotorTeste::vivos = 0;
    }

    Sessao sessao{Conexao::Abrir("sqlite::memory:")};
    // Declared after the session, so it is destroyed first and the session is no longer the active
    // one when it ends.
    EscopoSessao escopo{sessao};
};

// The class name matches in any case, with or without the leading "T", and no tag is the same as
// an empty one. NomeClasse still answers with the registered spelling.
TEST_F(InstanciasTest, MesmoNomeETagDaoAMesmaInstancia) {
    TnDM& a = CriarDM("TDMMotorTeste");
    EXPECT_EQ(&CriarDM("TDMMotorTeste"), &a);
    EXPECT_EQ(&CriarDM("dmmotorteste", nullptr, ""), &a);
    EXPECT_EQ(&CriarDM("TDMMOTORTESTE", &a), &a); // the context changes nothing
    TnDM& b = CriarDM("TDMMotorTeste", nullptr, "Individual");
    EXPECT_NE(&b, &a);
    EXPECT_EQ(&CriarDM("DMMotorTeste", nullptr, "Individual"), &b);
    EXPECT_EQ(TDMMotorTeste::vivos, 2);
    EXPECT_EQ(a.NomeClasse(), "TDMMotorTeste");
    EXPECT_EQ(&a.GetSessao(), &sessao);
}

TEST_F(InstanciasTest, MotorCriadoELiberadoPorNomeETag) {
    TnDM& mantido = CriarDM("TDMMotorTeste");
    // Drops the events of the untagged module, so the list below is the whole life of the tagged
    // one.
    Eventos().clear();
    CriarDM("TDMMotorTeste", nullptr, "ConsultaSaldoCtb");
    EXPECT_EQ(TDMMotorTeste::vivos, 2);
    DestruirDM("dmmotorteste", "ConsultaSaldoCtb");
    EXPECT_EQ(TDMMotorTeste::vivos, 1);
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"ctor", "create TDMMotorTeste visual",
                                                   "destroy TDMMotorTeste", "dtor"}));
    DestruirDM("TDMMotorTeste", "ConsultaSaldoCtb"); // already gone
    DestruirDM("TDMNaoRegistradaX", "");             // never existed
    EXPECT_EQ(TDMMotorTeste::vivos, 1);
    // The lookup takes no tag; with the tagged module gone, the untagged one is what it finds.
    EXPECT_EQ(FindGlobalDataModule("TDMMotorTeste"), &mantido);
    // Created again under the freed tag, it is a new module.
    CriarDM("TDMMotorTeste", nullptr, "ConsultaSaldoCtb");
    EXPECT_EQ(TDMMotorTeste::vivos, 2);
}

TEST_F(InstanciasTest, CriarDMNovoPertenceAoChamador) {
    TnDM& mantido = CriarDM("TDMMotorTeste");
    {
        // A caller's module never takes the place of the one kept under the same name, and two
        // calls give two modules.
        PtrDM novo = CriarDMNovo("TDMMotorTeste");
        PtrDM outro = CriarDMNovo("DMMotorTeste", &mantido);
        EXPECT_NE(novo.get(), &mantido);
        EXPECT_NE(novo.get(), outro.get());
        EXPECT_EQ(novo->NomeClasse(), "TDMMotorTeste");
        EXPECT_EQ(TDMMotorTeste::vivos, 3);
        // Freeing by name touches only the module the map keeps.
        DestruirDM("TDMMotorTeste");
        // Three were alive: the kept one and the two owned here. The kept one went, and the owned
        // ones last until their scope ends.
        EXPECT_EQ(TDMMotorTeste::vivos, 2);
        Eventos().clear();
    }
    // Leaving the scope ran DataModuleDestroy before each destructor.
    EXPECT_EQ(TDMMotorTeste::vivos, 0);
    EXPECT_EQ(Eventos(),
              (std::vector<std::string>{"destroy TDMMotorTeste", "dtor", "destroy TDMMotorTeste", "dtor"}));
}

TEST_F(InstanciasTest, DestruirDMDefinitivoLiberaELimpa) {
    PtrDM dm = CriarDMNovo("TDMMotorTeste");
    Eventos().clear();
    // Takes the caller's pointer and leaves it empty, so the freed module cannot be reached
    // through it.
    DestruirDMDefinitivo(dm);
    EXPECT_EQ(dm, nullptr);
    EXPECT_EQ(TDMMotorTeste::vivos, 0);
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"destroy TDMMotorTeste", "dtor"}));
    DestruirDMDefinitivo(dm); // empty: nothing happens

    // An error while ending reaches the caller, and the module is freed all the same.
    PtrDM falho = CriarDMNovo("TDMFalhaAoDestruir");
    EXPECT_THROW(DestruirDMDefinitivo(falho), ENError);
    // The pointer is emptied even when the call throws.
    EXPECT_EQ(falho, nullptr);
    EXPECT_EQ(TDMMotorTeste::vivos, 0);

    // Left to its scope, the error is only logged.
    EXPECT_NO_THROW({ PtrDM esquecido = CriarDMNovo("TDMFalhaAoDestruir"); });
    EXPECT_EQ(TDMMotorTeste::vivos, 0);
}

TEST_F(InstanciasTest, ErroAoLiberarPorNomeChegaAoChamadorEOModuloSai) {
    CriarDM("TDMFalhaAoDestruir", nullptr, "Tag3");
    EXPECT_THROW(DestruirDM("TDMFalhaAoDestruir", "Tag3"), ENError);
    EXPECT_EQ(TDMMotorTeste::vivos, 0);
    // The failed end also takes the entry out of the map, so a later lookup does not return a
    // freed module.
    EXPECT_EQ(FindGlobalDataModule("TDMFalhaAoDestruir"), nullptr);
}

TEST_F(InstanciasTest, CicloDeVidaEConfiguracaoVisual) {
    CriarDM("TDMMotorTeste", nullptr, "Individual");
    PrepararDM("TDMMotorTeste", "Tag2");
    // PrepararDM of a module that exists returns it as it is.
    EXPECT_EQ(&PrepararDM("TDMMotorTeste", "Individual"), &CriarDM("TDMMotorTeste", nullptr, "Individual"));
    auto novo = CriarDMNovo("TDMMotorTeste");
    // CriarDM and CriarDMNovo allow visual setup; PrepararDM, second in the list, does not. The
    // permission is already settled when DataModuleCreate runs.
    EXPECT_EQ(Eventos(),
              (std::vector<std::string>{"ctor", "create TDMMotorTeste visual", "ctor", "create TDMMotorTeste",
                                        "ctor", "create TDMMotorTeste visual"}));
    EXPECT_TRUE(CriarDM("TDMMotorTeste", nullptr, "Individual").PodeConfigurarVisual());
    // Getting the prepared module through CriarDM later does not turn the permission on.
    EXPECT_FALSE(CriarDM("TDMMotorTeste", nullptr, "Tag2").PodeConfigurarVisual());
}

TEST_F(InstanciasTest, FalhaNoDataModuleCreateNaoGuardaOModulo) {
    TDMFalhaAoCriar::falhar = true;
    EXPECT_THROW(CriarDM("TDMFalhaAoCriar"), ENError);
    EXPECT_THROW(CriarDMNovo("TDMFalhaAoCriar"), ENError);
    // The half-created modules are destroyed before the error reaches the caller, in both ways of
    // creating.
    EXPECT_EQ(TDMMotorTeste::vivos, 0);
    EXPECT_EQ(FindGlobalDataModule("TDMFalhaAoCriar"), nullptr);
    // It never ran DataModuleDestroy: it was never created.
    EXPECT_EQ(std::count(Eventos().begin(), Eventos().end(), "destroy TDMFalhaAoCriar"), 0);

    TDMFalhaAoCriar::falhar = false;
    // The failure left nothing under the name, so a new attempt creates the module normally.
    EXPECT_EQ(CriarDM("TDMFalhaAoCriar").NomeClasse(), "TDMFalhaAoCriar");
    EXPECT_EQ(TDMMotorTeste::vivos, 1);
}

TEST_F(InstanciasTest, FimDaSessaoLiberaNaOrdemInversa) {
    {
        Sessao outra(Conexao::Abrir("sqlite::memory:"));
        // This session is not the active one, so the test calls its service directly instead of
        // the free functions.
        auto& instancias = outra.Servico<Instancias>();
        instancias.CriarDM("TDMMotorTeste");
        instancias.CriarDM("TDMFalhaAoDestruir"); // its error does not stop the others
        instancias.CriarDM("TDMFilhoTeste", nullptr, "Tag4");
        // This one frees, while it ends, the module it opened.
        instancias.CriarDM("TDMDonoTeste");
        EXPECT_NE(instancias.FindGlobalDataModule("TDMOutroTeste"), nullptr);
        Eventos().clear();
    }
    EXPECT_EQ(TDMMotorTeste::vivos, 0);
    // The last created ends first. TDMDonoTeste frees TDMOutroTeste on the way, which logs
    // nothing, and the error of TDMFalhaAoDestruir comes before the first module's turn, which
    // still ends in order.
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"destroy TDMDonoTeste", "dtor", "destroy TDMFilhoTeste",
                                                   "dtor", "destroy TDMFalhaAoDestruir", "dtor",
                                                   "destroy TDMMotorTeste", "dtor"}));
}

// A session service that holds an engine it created after the instance map existed.
struct ServicoComMotor {
    explicit ServicoComMotor(Sessao&) {}
    // Still holds its module when the instance map is gone, so freeing it must run
    // DataModuleDestroy without help from the map.
    PtrDM motor;
};

TEST_F(InstanciasTest, ModuloDoChamadorPodeSobreviverAoMapa) {
    {
        Sessao outra(Conexao::Abrir("sqlite::memory:"));
        auto& servico = outra.Servico<ServicoComMotor>();
        // The map is created now, after the service, so it ends first.
        servico.motor = outra.Servico<Instancias>().CriarDMNovo("TDMMotorTeste");
        Eventos().clear();
    }
    EXPECT_EQ(TDMMotorTeste::vivos, 0);
    EXPECT_EQ(Eventos(), (std::vector<std::string>{"destroy TDMMotorTeste", "dtor"}));
}

TEST_F(InstanciasTest, AtualizarDMSoNasInstanciasAbertasDaClasse) {
    auto& a = dynamic_cast<TDMMotorTeste&>(CriarDM("TDMMotorTeste"));
    auto& b = dynamic_cast<TDMMotorTeste&>(CriarDM("TDMMotorTeste", nullptr, "Individual"));
    auto novo = CriarDMNovo("TDMMotorTeste");
    auto& filho = dynamic_cast<TDMMotorTeste&>(CriarDM("TDMFilhoTeste"));
    auto& outro = dynamic_cast<TDMOutroTeste&>(CriarDM("TDMOutroTeste"));
    auto fechado = CriarDMNovo("TDMMotorTeste");
    // Freed before the refresh: a module its caller owns has to leave the session's records when
    // it ends, or AtualizarDM would call a destroyed object.
    DestruirDMDefinitivo(fechado);

    AtualizarDM("dmmotorteste");
    EXPECT_EQ(a.refreshes, 1);
    EXPECT_EQ(b.refreshes, 1);
    // Modules owned by a caller are refreshed as well as the kept ones.
    EXPECT_EQ(dynamic_cast<TDMMotorTeste&>(*novo).refreshes, 1);
    EXPECT_EQ(filho.refreshes, 0); // a subclass registered under another name
    EXPECT_EQ(outro.refreshes, 0);

    // From here on the reference b is dangling and must not be read.
    DestruirDM("TDMMotorTeste", "Individual");
    // Passing this second argument does not keep the untagged module from being refreshed.
    AtualizarDM("TDMMotorTeste", "1;2");
    EXPECT_EQ(a.refreshes, 2);
    // A class nobody registered has nothing open.
    EXPECT_NO_THROW(AtualizarDM("TDMNaoRegistradaX"));
}

TEST_F(InstanciasTest, ReconfigurarDMSoNosModulosQueLeemOsParametros) {
    // Created first, so that its refusal at the end of the test comes up while the others still
    // wait for their refresh.
    auto& recusa = dynamic_cast<TDMPeriodoTeste&>(CriarDM("TDMPeriodoTeste", nullptr, "1"));
    auto& periodo = dynamic_cast<TDMPeriodoTeste&>(CriarDM("TDMPeriodoTeste", nullptr, "2"));
    auto novo = CriarDMNovo("TDMPeriodoTeste");
    auto& empresa = dynamic_cast<TDMEmpresaTeste&>(CriarDM("TDMEmpresaTeste"));
    auto& semSelecao = dynamic_cast<TDMMotorTeste&>(CriarDM("TDMMotorTeste"));
    const auto refreshes = [&] {
        // The order of the expected vectors: the one that refuses, the other kept one, the
        // caller's own, the company one, and the one with no selection.
        return std::vector<int>{recusa.refreshes, periodo.refreshes,
                                dynamic_cast<TDMPeriodoTeste&>(*novo).refreshes, empresa.refreshes,
                                semSelecao.refreshes};
    };

    struct Caso {
        std::string parametros;
        std::vector<int> esperado;
    };
    // The counters are not reset between cases, so the numbers add up. Names match whole:
    // DATALCTOCTB_MENORIGUAL alone refreshes nothing, though it shares its start with the
    // parameter the period modules read. CodigoEmpresa takes those from 2 to 3 and the company
    // module from 0 to 1, and an empty list changes nothing.
    for (const auto& c : {Caso{"DATALCTOCTB_MENORIGUAL;DATALCTOBANC_MAIORIGUAL", {0, 0, 0, 0, 0}},
                          Caso{"DATALCTOCTB_MAIORIGUAL;DATALCTOCTB_MENORIGUAL", {1, 1, 1, 0, 0}},
                          Caso{"datalctoctb_maiorigual", {2, 2, 2, 0, 0}},
                          Caso{"CodigoEmpresa", {3, 3, 3, 1, 0}}, Caso{"", {3, 3, 3, 1, 0}}}) {
        ReconfigurarDM(c.parametros);
        EXPECT_EQ(refreshes(), c.esperado) << c.parametros;
    }

    // The one that cannot reload does not keep the others from it; its error comes afterwards.
    recusa.recusar = true;
    EXPECT_THROW(ReconfigurarDM("DataLctoCtb_MAIORIGUAL"), ENError);
    // One more refresh for the three period modules, 3 to 4, including the one that threw.
    EXPECT_EQ(refreshes(), (std::vector<int>{4, 4, 4, 1, 0}));
}

TEST_F(InstanciasTest, FindGlobalDataModule) {
    EXPECT_EQ(FindGlobalDataModule("TDMMotorTeste"), nullptr);
    auto novo = CriarDMNovo("TDMMotorTeste");
    // A module owned by its caller can be found too, until it is freed.
    EXPECT_EQ(FindGlobalDataModule("DMMotorTeste"), novo.get());
    novo.reset();
    EXPECT_EQ(FindGlobalDataModule("TDMMotorTeste"), nullptr);
    TnDM& mantido = CriarDM("TDMMotorTeste", nullptr, "Tag9");
    // Found by class alone, although it was created under a tag.
    EXPECT_EQ(FindGlobalDataModule("tdmmotorteste"), &mantido);
    EXPECT_EQ(FindGlobalDataModule("TDMNaoRegistradaX"), nullptr);
}

TEST_F(InstanciasTest, SessoesSeparadasTemInstanciasSeparadas) {
    TnDM& daPrimeira = CriarDM("TDMMotorTeste");
    Sessao segunda(Conexao::Abrir("sqlite::memory:"));
    {
        // Makes the second session the active one until the block ends; then the first is active
        // again.
        EscopoSessao escopoSegunda(segunda);
        TnDM& daSegunda = CriarDM("TDMMotorTeste");
        EXPECT_NE(&daSegunda, &daPrimeira);
        EXPECT_EQ(&daSegunda.GetSessao(), &segunda);
        EXPECT_EQ(FindGlobalDataModule("TDMMotorTeste"), &daSegunda);
        // Frees the module of the active session and leaves the one of the same name in the other,
        // as the checks after the block show.
        DestruirDM("TDMMotorTeste");
    }
    EXPECT_EQ(FindGlobalDataModule("TDMMotorTeste"), &daPrimeira);
    EXPECT_EQ(&daPrimeira.GetSessao(), &sessao);
}

TEST_F(InstanciasTest, ClasseNaoRegistrada) {
    // Creating a class nobody registered is an error in all three ways, whereas freeing or
    // refreshing it does nothing.
    for (const auto& criar : std::vector<std::function<void()>>{
             [] { CriarDM("TDMNaoRegistradaX"); },
             [] { CriarDMNovo("TDMNaoRegistradaX"); },
             [] { PrepararDM("TDMNaoRegistradaX"); },
         }) {
        try {
            criar();
            // Lets the loop go on to the other ways of creating.
            ADD_FAILURE() << "sem erro";
        } catch (const EClasseNaoRegistrada& e) {
            EXPECT_STREQ(e.what(), "Classe não registrada: TDMNaoRegistradaX");
        }
    }
}

TEST_F(InstanciasTest, CriarDMComoConfereOTipo) {
    // Returns the same kept module as CriarDM, already cast to the requested type.
    auto& motor = CriarDMComo<TDMMotorTeste>("TDMMotorTeste");
    EXPECT_EQ(&motor, &CriarDM("TDMMotorTeste"));
    // A subclass is also of its base's type.
    EXPECT_NO_THROW(CriarDMComo<TDMMotorTeste>("TDMFilhoTeste"));
    try {
        // The class is registered and can be created, but it is not a TDMMotorTeste. The message
        // names both the class asked for and the expected type.
        CriarDMComo<TDMMotorTeste>("TDMOutroTeste");
        ADD_FAILURE() << "sem erro";
    } catch (const ENError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "TDMOutroTeste não é do tipo fw::(anonymous namespace)::TDMMotorTeste");
    }
}

// Uses no fixture, so no session is active when the functions are called.
TEST(InstanciasSemSessaoTest, FuncoesPedemUmaSessaoAtiva) {
    EXPECT_THROW(CriarDM("TDMMotorTeste"), ENError);
    EXPECT_THROW(PegarNomeClasseLctoCtb(), ENError);
}

TEST(PegarNomeClasseLctoCtbTest, SegueAConfiguracao) {
    struct Caso {
        const char* ini; // vorn.ini; nullptr: no file
        bool comT;
        const char* esperado;
    };
    // A missing file counts as the switch being off. The second column only decides whether the
    // name comes with its leading "T".
    for (const auto& [ini, comT, esperado] : {
             Caso{nullptr, true, "TVornDMLctoCtb"},
             Caso{nullptr, false, "VornDMLctoCtb"},
             Caso{"[Vorn]\nUsarLctoCtbAntigo=0\n", true, "TVornDMLctoCtb"},
             Caso{"[Vorn]\nUsarLctoCtbAntigo=1\n", true, "TVornDMLctoCtbAntigo"},
             Caso{"[Vorn]\nUsarLctoCtbAntigo=1\n", false, "VornDMLctoCtbAntigo"},
         }) {
        teste::PastaTemporaria pasta;
        if (ini) pasta.Criar("vorn.ini", ini);
        // The data folder is a setting of the whole process, so the old one is put back for the
        // tests that follow. The inner block ends the session before that.
        const auto anterior = PegarPastaDados();
        DefinirPastaDados(pasta.Caminho());
        {
            Sessao s(Conexao::Abrir("sqlite::memory:"));
            EscopoSessao e(s);
            EXPECT_EQ(PegarNomeClasseLctoCtb(comT), esperado) << (ini ? ini : "sem arquivo");
        }
        DefinirPastaDados(anterior);
    }
}

TEST(PegarNomeClasseLctoCtbTest, EmpresaListadaUsaOModuloAntigo) {
    struct Caso {
        const char* ini;
        int empresa; // selected; 0: none
        const char* esperado;
    };
    // Companies match as whole numbers with blanks ignored: "2; 5" takes 2 and 5 but not 25. With
    // no company selected or an empty list, the usual class is used.
    for (const auto& [ini, empresa, esperado] : {
             Caso{"[Vorn]\nEmpresasLctoCtbAntigo=2; 5\n", 5, "TVornDMLctoCtbAntigo"},
             Caso{"[Vorn]\nEmpresasLctoCtbAntigo=2; 5\n", 2, "TVornDMLctoCtbAntigo"},
             Caso{"[Vorn]\nEmpresasLctoCtbAntigo=2; 5\n", 25, "TVornDMLctoCtb"},
             Caso{"[Vorn]\nEmpresasLctoCtbAntigo=2; 5\n", 0, "TVornDMLctoCtb"},
             Caso{"[Vorn]\nEmpresasLctoCtbAntigo=\n", 2, "TVornDMLctoCtb"},
             // The installation's switch takes every company.
             Caso{"[Vorn]\nUsarLctoCtbAntigo=1\nEmpresasLctoCtbAntigo=2\n", 3, "TVornDMLctoCtbAntigo"},
         }) {
        teste::PastaTemporaria pasta;
        pasta.Criar("vorn.ini", ini);
        const auto anterior = PegarPastaDados();
        DefinirPastaDados(pasta.Caminho());
        {
            Sessao s(Conexao::Abrir("sqlite::memory:"));
            EscopoSessao e(s);
            // For 0 the parameter is left unset, which differs from selecting a company numbered
            // 0.
            if (empresa != 0) s.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
            EXPECT_EQ(PegarNomeClasseLctoCtb(), esperado) << ini << " empresa " << empresa;
        }
        DefinirPastaDados(anterior);
    }
}

// These objects register the classes in their constructors, before the tests run, and need no
// other use. A test module without its line here fails with EClasseNaoRegistrada when created by
// name.
static const RegistrarClasse<TDMMotorTeste> regMotor{"TDMMotorTeste"};
// The second argument names the parent class, yet refreshing TDMMotorTeste by name does not reach
// this one.
static const RegistrarClasse<TDMFilhoTeste> regFilho{"TDMFilhoTeste", "TDMMotorTeste"};
static const RegistrarClasse<TDMOutroTeste> regOutro{"TDMOutroTeste"};
static const RegistrarClasse<TDMFalhaAoCriar> regFalhaCriar{"TDMFalhaAoCriar"};
static const RegistrarClasse<TDMFalhaAoDestruir> regFalhaDestruir{"TDMFalhaAoDestruir"};
static const RegistrarClasse<TDMDonoTeste> regDono{"TDMDonoTeste"};
static const RegistrarClasse<TDMPeriodoTeste> regInstanciasPeriodo{"TDMPeriodoTeste"};
static const RegistrarClasse<TDMEmpresaTeste> regInstanciasEmpresa{"TDMEmpresaTeste"};

} // namespace
} // namespace fw
